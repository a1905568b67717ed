#pragma once

#include <QTabWidget>

class QTimer;
class TabBarAlert;

// Tab widget that can make one of its tabs blink: one period painted as an
// alert, one period plain, until stopBlink() or until the operator selects
// the tab while it is painted.
class TabWidgetAlert : public QTabWidget
{
    Q_OBJECT

public:
    explicit TabWidgetAlert(QWidget *parent = nullptr);

    TabBarAlert *alertBar() const { return m_bar; }

    // Makes tab index blink. While the blink runs, a new start only changes
    // the blinking tab (the running timer keeps its interval).
    void startBlink(int index, int intervalMs = 1000);
    // Stops the blink and clears the painted tab.
    void stopBlink();
    bool isBlinking() const;
    int blinkingTab() const { return m_alertTab; }

private:
    void blinkStep();
    void tabSelected(int index);
    void setBarAlertIndex(int index);

    TabBarAlert *m_bar;
    QTimer *m_blinkTimer;
    bool m_phase = false;
    int m_alertTab = -1;
};
