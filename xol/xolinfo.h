#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QtGlobal>

#include <array>

// The settings record of a revision-2 XOL controller: the names of its
// four stubs (dry-contact loops) and two 220 V inputs, which stubs the
// operator switched off, a pending new IP address, and the parameters of
// the controller's own communication services. One copy hangs on the
// descriptor of a controller that registered over TCP, another belongs to
// every XOL page; each keeps its own values. A new record is empty: texts
// empty, the address null, every number, index and flag 0.
struct XolInfo
{
    static constexpr int StubCount = 4;
    static constexpr int Ac220Count = 2;
    static constexpr int TrapCount = 4;
    static constexpr int NotifyEmailCount = 2;
    static constexpr int SmsPhoneCount = 2;
    // stubs 1-4, humidity, external temperature, battery, 220 V inputs 1-2
    static constexpr int SmsEventCount = 9;

    QHostAddress newIpAddress;                          // requested on the Settings page
    std::array<QString, StubCount> stubNames;
    std::array<QString, Ac220Count> ac220Names;
    bool snmpEnabled = false;
    std::array<QString, TrapCount> snmpTrapAddresses;   // dotted IPv4
    QString ethMonitorAddress;                          // registration server over Ethernet
    quint16 ethMonitorPort = 0;
    QString smtpDeviceName;
    QString smtpServer;
    quint16 smtpPort = 0;
    QString deviceEmail;
    QString smtpLogin;
    QString smtpPassword;
    std::array<QString, NotifyEmailCount> notifyEmails;
    bool gprsLevelMeasure = false;
    QString gprsApn;
    QString gprsUser;
    QString gprsPassword;
    QString gprsMonitorAddress;                         // registration server over GPRS
    quint16 gprsMonitorPort = 0;
    std::array<QByteArray, SmsPhoneCount> smsPhones;    // local 8-bit text: digits and "+"
    std::array<bool, SmsEventCount> smsEvents{};
    // Positions in the lists of the Settings page, not the values:
    quint8 serialSpeed = 0;     // 9600, 14400, 19200, 38400, 57600, 115200
    quint8 serialDataBits = 0;  // 7, 8
    quint8 serialParity = 0;    // even, odd, none
    quint8 serialStopBits = 0;  // 1, 1.5, 2
    quint8 serialFlow = 0;      // Xon/Xoff, hardware, none
    std::array<bool, StubCount> stubOff{};              // switched off by the operator
    quint8 stubAlarmMask = 0;   // bit n-1 set while stub n is switched off
};
