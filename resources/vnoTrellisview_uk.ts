<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA" sourcelanguage="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>Systray</source>
        <translation>Системний лоток</translation>
    </message>
    <message>
        <source>I couldn&apos;t detect any system tray on this system.</source>
        <translation>Не вдалося виявити системний лоток у цій системі.</translation>
    </message>
    <message>
        <source>XOL Zevaved</source>
        <translation>XOL Zevaved</translation>
    </message>
    <message>
        <source>Delete this object and all associated devices?</source>
        <translation>Видалити цей об&apos;єкт і всі пов&apos;язані з ним пристрої?</translation>
    </message>
    <message>
        <source>Delete the device and all related data in the database?</source>
        <translation>Видалити пристрій і всі пов&apos;язані з ним дані в базі даних?</translation>
    </message>
    <message>
        <source>Confirm all alarms?</source>
        <translation>Підтвердити всі тривоги?</translation>
    </message>
    <message>
        <source>A device with such an IP address already exists, continue?</source>
        <translation>Пристрій з такою IP-адресою вже існує. Продовжити?</translation>
    </message>
    <message>
        <source>Exit the application?</source>
        <translation>Вийти з програми?</translation>
    </message>
    <message>
        <source>Reboot device?</source>
        <translation>Перезавантажити пристрій?</translation>
    </message>
    <message>
        <source>The changes you made will be lost, continue?</source>
        <translation>Внесені зміни буде втрачено. Продовжити?</translation>
    </message>
</context>
<context>
    <name>About</name>
    <message>
        <source>About XOL Zevaved</source>
        <translation>Про XOL Zevaved</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Підтримка:</translation>
    </message>
</context>
</TS>
