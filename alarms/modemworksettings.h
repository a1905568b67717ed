#pragma once

#include <QString>
#include <QtGlobal>

// One channel choice of a notification: which ways an event (or a phone
// number) is announced. 0 means not at all. Bits beyond the three below
// carry no meaning but are kept as they are.
using NotifyChannelBits = qint32;

enum NotifyChannel : NotifyChannelBits {
    NotifySms = 0x1,
    NotifyVoiceCall = 0x2,
    NotifyEmail = 0x4,
};

// The chosen GSM modem. Only its IMEI is kept between runs.
struct ModemInfo
{
    QString IMEI;
};

// The notification settings, owned by the main window for the whole run:
// read from the sub-group "ModemWork" of "MainWindow" at start and written
// back at the confirmed exit. The SMTP password lives in the credential
// store; one written into the settings store by hand is moved there at the
// next start, and stays in the settings store only while the credential
// store cannot take it.
struct ModemWorkSettings
{
    QString phone_1;
    QString phone_2;
    QString phone_3;
    QString smtp_server;
    QString smtp_port;               // decimal digits as text
    QString smtp_username;           // also the sender address
    QString smtp_password;           // in memory only
    QString smtp_recipient;
    ModemInfo *modem = nullptr;      // not owned
    NotifyChannelBits tp_phone_not1 = 0;
    NotifyChannelBits tp_phone_not2 = 0;
    NotifyChannelBits tp_phone_not3 = 0;
    NotifyChannelBits lost_conn_not = 0;
    NotifyChannelBits e1_port_not = 0;
    NotifyChannelBits D_chn_not = 0;
    NotifyChannelBits Eth_not = 0;
    bool enbl_email = false;
    NotifyChannelBits stub1_not = 0;
    NotifyChannelBits stub2_not = 0;
    NotifyChannelBits stub3_not = 0;
    NotifyChannelBits stub4_not = 0;
    NotifyChannelBits humid_not = 0;
    NotifyChannelBits extern_temp_not = 0;
    NotifyChannelBits batter_not = 0;
    NotifyChannelBits ac220_1 = 0;
    NotifyChannelBits ac220_2 = 0;
    NotifyChannelBits kdt_not = 0;

    // True once smtp_password holds the real password: read from the
    // credential store (or found to be absent there), taken from the
    // settings store, or set by the operator. While false the credential
    // store could not be read, and saving leaves its entry alone instead
    // of overwriting it with an empty password. Never stored.
    bool smtpPasswordKnown = false;
    // The password that the next start would find, as the start found it
    // (in the credential store, or left in the settings store when it
    // could not be moved) or as the credential store gave it late. A
    // password that differs from it is a change that only the save at
    // exit can keep. Never stored.
    QString smtpPasswordStored;
};
