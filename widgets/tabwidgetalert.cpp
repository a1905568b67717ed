/*
 * Blinks a tab with a timer that switches the bar's alert index between that tab and -1. Each
 * timeout shows the current phase and then flips it. Stopping, or selecting the painted tab, ends
 * the timer and leaves the phase false for the next start.
 */
#include "tabwidgetalert.h"
#include "clientlog.h"

#include "tabbaralert.h"

#include <QDebug>
#include <QTimer>

TabWidgetAlert::TabWidgetAlert(QWidget *parent)
    : QTabWidget(parent)
    , m_bar(new TabBarAlert(this))
    , m_blinkTimer(new QTimer(this))
{
    m_blinkTimer->setObjectName(QStringLiteral("blinkTimer"));
    setTabBar(m_bar);
    if (m_bar->alertColor() != QColor(Qt::black)) {
        m_bar->setAlertColor(Qt::black);
        m_bar->update();
    }
    connect(this, &QTabWidget::currentChanged, this, &TabWidgetAlert::tabSelected);
    connect(m_blinkTimer, &QTimer::timeout, this, &TabWidgetAlert::blinkStep);
}

void TabWidgetAlert::startBlink(int index, int intervalMs)
{
    m_alertTab = index;
    if (!m_blinkTimer->isActive())
        m_blinkTimer->start(intervalMs);
}

void TabWidgetAlert::stopBlink()
{
    if (!m_blinkTimer->isActive())
        return;
    m_blinkTimer->stop();
    m_phase = false;
    setBarAlertIndex(-1);
}

bool TabWidgetAlert::isBlinking() const
{
    return m_blinkTimer->isActive();
}

void TabWidgetAlert::blinkStep()
{
    // The phase starts false: with an interval of 1000 ms the first timeout paints plain and the
    // alert appears after 2000 ms.
    setBarAlertIndex(m_phase ? m_alertTab : -1);
    m_phase = !m_phase;
}

void TabWidgetAlert::tabSelected(int index)
{
    qCDebug(lcXolClient) << "TabWidgetAlert" << "tabSelected" << "index:" << index
             << "alert:" << m_bar->alertIndex();
    if (index != m_bar->alertIndex())
        return;
    // Both indexes are -1 when the last tab has gone while nothing was painted; the timer stops
    // then too.
    if (index != -1)
        setBarAlertIndex(-1);
    m_phase = false;
    m_blinkTimer->stop();
}

void TabWidgetAlert::setBarAlertIndex(int index)
{
    if (m_bar->alertIndex() == index)
        return;
    m_bar->setAlertIndex(index);
    m_bar->update();
}
