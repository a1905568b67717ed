#pragma once

#include <QColor>
#include <QTabBar>

// Tab bar that can mark one tab as alerting: the marked tab is drawn as a
// dark red block with its text in white. With no tab marked (index -1, or
// an index past the last tab) it looks exactly like a plain tab bar.
// The owner sets the index and colour and requests the repaint.
class TabBarAlert : public QTabBar
{
    Q_OBJECT

public:
    explicit TabBarAlert(QWidget *parent = nullptr);

    int alertIndex() const { return m_alertIndex; }
    void setAlertIndex(int index) { m_alertIndex = index; }

    // Button colour of the marked tab's shape, under the red block.
    QColor alertColor() const { return m_alertColor; }
    void setAlertColor(const QColor &color) { m_alertColor = color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_alertIndex = -1;
    QColor m_alertColor = Qt::red;
};
