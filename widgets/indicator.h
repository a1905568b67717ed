#pragma once

#include <QColor>
#include <QWidget>

// A coloured lamp: a filled rectangle with a thin grey outline. Pages hold
// them by the thousand, so the widget carries nothing but its colour and
// repaints only when that colour really changes.
class Indicator : public QWidget
{
    Q_OBJECT

public:
    explicit Indicator(QWidget *parent = nullptr);

    QColor color() const { return m_color; }

public slots:
    // Stores the colour and schedules one repaint; the same colour again
    // does nothing.
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::white;
};
