<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA" sourcelanguage="en_US">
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
    <message>
        <source>XOL Zevaved Client ver. x.x.x</source>
        <translation>Клієнт XOL Zevaved, вер. x.x.x</translation>
    </message>
    <message>
        <source>Kestrune, 2024</source>
        <translation>Kestrune, 2024</translation>
    </message>
    <message>
        <source>E-mail: &lt;a href=&quot;mailto:support@kestrune.example&quot;&gt;support@kestrune.example&lt;/a&gt;</source>
        <translation>Електронна пошта: &lt;a href=&quot;mailto:support@kestrune.example&quot;&gt;support@kestrune.example&lt;/a&gt;</translation>
    </message>
    <message>
        <source>WEB: &lt;a href=&quot;https://kestrune.example/&quot;&gt;kestrune.example&lt;/a&gt;</source>
        <translation>Сайт: &lt;a href=&quot;https://kestrune.example/&quot;&gt;kestrune.example&lt;/a&gt;</translation>
    </message>
    <message>
        <source>XOL Zevaved Client ver. %1</source>
        <translation>Клієнт XOL Zevaved, вер. %1</translation>
    </message>
</context>
<context>
    <name>AddEdetUserDialog</name>
    <message>
        <source>Add/Edit User</source>
        <translation>Додавання/зміна користувача</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>Логін:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Опис:</translation>
    </message>
    <message>
        <source>(unchanged)</source>
        <translation>(без змін)</translation>
    </message>
</context>
<context>
    <name>AddObjWizard</name>
    <message>
        <source>Add new device</source>
        <translation>Новий пристрій</translation>
    </message>
    <message>
        <source>Type of device to be added:</source>
        <translation>Тип нового пристрою:</translation>
    </message>
    <message>
        <source>Digital VoIP Gateway</source>
        <translation>Цифровий VoIP-шлюз</translation>
    </message>
    <message>
        <source>SFP VoIP Converter</source>
        <translation>SFP VoIP-конвертер</translation>
    </message>
    <message>
        <source>XOL-08 Rev.2</source>
        <translation>XOL-08 Rev.2</translation>
    </message>
    <message>
        <source>XOL-08 Rev.3</source>
        <translation>XOL-08 Rev.3</translation>
    </message>
    <message>
        <source>PING Zevaved</source>
        <translation>PING Zevaved</translation>
    </message>
</context>
<context>
    <name>AddSubscibers</name>
    <message>
        <source>Add Subscriber</source>
        <translation>Новий абонент</translation>
    </message>
    <message>
        <source>V5.2:</source>
        <translation>V5.2:</translation>
    </message>
    <message>
        <source>Subscriber Number:</source>
        <translation>Номер абонента:</translation>
    </message>
    <message>
        <source>Interface:</source>
        <translation>Інтерфейс:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>CID:</source>
        <translation>CID:</translation>
    </message>
    <message>
        <source>Own Dialplan:</source>
        <translation>Власний план набору:</translation>
    </message>
    <message>
        <source>SIP:</source>
        <translation>SIP:</translation>
    </message>
    <message>
        <source>Binded IP:</source>
        <translation>Прив&apos;язана IP-адреса:</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>Логін:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>DTMF mode:</source>
        <translation>Режим DTMF:</translation>
    </message>
    <message>
        <source>DTMF payload type:</source>
        <translation>Тип навантаження DTMF (PT):</translation>
    </message>
    <message>
        <source>FAX mode:</source>
        <translation>Режим факсу:</translation>
    </message>
    <message>
        <source>Allowed codec list:</source>
        <translation>Дозволені кодеки:</translation>
    </message>
    <message>
        <source>XOL Zevaved</source>
        <translation>XOL Zevaved</translation>
    </message>
    <message>
        <source>&lt;p align=&apos;center&apos;&gt;Another user has taken this&lt;br&gt;Subscr.Number: &apos;%1&apos;&lt;/p&gt;</source>
        <translation>&lt;p align=&apos;center&apos;&gt;Інший користувач зайняв&lt;br&gt;номер абонента: &apos;%1&apos;&lt;/p&gt;</translation>
    </message>
    <message>
        <source> [Dupl.Subs.Num.]</source>
        <translation> [Дубль номера]</translation>
    </message>
    <message>
        <source> [Dupl.V52Interf+V52Port]</source>
        <translation> [Дубль інтерф.+порту V5.2]</translation>
    </message>
    <message>
        <source> [Bad IP]</source>
        <translation> [Неправильна IP]</translation>
    </message>
    <message>
        <source> [No Subs.Num.]</source>
        <translation> [Немає номера]</translation>
    </message>
</context>
<context>
    <name>AdminRoleDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Діалог</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Ім&apos;я</translation>
    </message>
    <message>
        <source>Role1</source>
        <translation>Роль1</translation>
    </message>
    <message>
        <source>Role2</source>
        <translation>Роль2</translation>
    </message>
    <message>
        <source>Role3</source>
        <translation>Роль3</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Застосувати</translation>
    </message>
    <message>
        <source>Cancel &amp;&amp; Close</source>
        <translation>Скасувати й закрити</translation>
    </message>
    <message>
        <source>View Subscr.</source>
        <translation>Перегл. абон.</translation>
    </message>
    <message>
        <source>Management</source>
        <translation>Керування</translation>
    </message>
    <message>
        <source>Config.</source>
        <translation>Налашт.</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Перегляд</translation>
    </message>
</context>
<context>
    <name>AlarmsDialog</name>
    <message>
        <source>Alarms</source>
        <translation>Аварії</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Поточні</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>Пристрій:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Користувач:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Скинути</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Підтверджено</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Взяти під контроль</translation>
    </message>
    <message>
        <source>Alarm:</source>
        <translation>Аварія:</translation>
    </message>
    <message>
        <source>Desc:</source>
        <translation>Опис:</translation>
    </message>
    <message>
        <source>Disable Notification:</source>
        <translation>Пауза сповіщень:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>немає</translation>
    </message>
    <message>
        <source>5 min</source>
        <translation>5 хв</translation>
    </message>
    <message>
        <source>30 min</source>
        <translation>30 хв</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 год</translation>
    </message>
    <message>
        <source>8 hours</source>
        <translation>8 год</translation>
    </message>
    <message>
        <source>Goto</source>
        <translation>До пристрою</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Архів</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>З:</translation>
    </message>
    <message>
        <source>dd.MM.yyyy</source>
        <translation>dd.MM.yyyy</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>По:</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показати</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>усі</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>500</source>
        <translation>500</translation>
    </message>
    <message>
        <source>1000</source>
        <translation>1000</translation>
    </message>
    <message>
        <source>2000</source>
        <translation>2000</translation>
    </message>
    <message>
        <source>records</source>
        <translation>зап.</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фільтр</translation>
    </message>
    <message>
        <source>DateTime</source>
        <translation>Дата і час</translation>
    </message>
    <message>
        <source>Start DateTime</source>
        <translation>Початок</translation>
    </message>
    <message>
        <source>End DateTime</source>
        <translation>Кінець</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Пристрій</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Аварія</translation>
    </message>
    <message>
        <source>Control </source>
        <translation>Контроль </translation>
    </message>
    <message>
        <source>Control DateTime</source>
        <translation>Час контролю</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Опис</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>&lt;undef&gt;</source>
        <translation>&lt;невідомо&gt;</translation>
    </message>
</context>
<context>
    <name>ChangePasswd</name>
    <message>
        <source>Change Password</source>
        <translation>Зміна пароля</translation>
    </message>
    <message>
        <source>Old password:</source>
        <translation>Старий пароль:</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Новий пароль:</translation>
    </message>
    <message>
        <source>Retype password:</source>
        <translation>Повтор пароля:</translation>
    </message>
    <message>
        <source> [Old=New]</source>
        <translation> [Старий=новий]</translation>
    </message>
    <message>
        <source> [New!=Ret]</source>
        <translation> [Новий≠повтор]</translation>
    </message>
    <message>
        <source> [Weak]</source>
        <translation> [Слабкий]</translation>
    </message>
</context>
<context>
    <name>DeviceRoles</name>
    <message>
        <source>User Roles on </source>
        <translation>Ролі користувачів: </translation>
    </message>
    <message>
        <source>Error edit user role!</source>
        <translation>Помилка зміни ролі користувача!</translation>
    </message>
    <message>
        <source>The user roles could not be loaded from the service.
Open the window again to try once more.</source>
        <translation>Не вдалося завантажити ролі користувачів із сервісу.
Відкрийте вікно ще раз, щоб спробувати знову.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: rights of user &quot;%2&quot;</source>
        <translation>&quot;%1&quot;: права користувача &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: user rights</source>
        <translation>&quot;%1&quot;: права користувачів</translation>
    </message>
    <message>
        <source>Whether the service changed the user rights is not known.</source>
        <translation>Невідомо, чи змінив сервіс права користувачів.</translation>
    </message>
</context>
<context>
    <name>DeviceTab</name>
    <message>
        <source>Open on the new window</source>
        <translation>Відкрити в новому вікні</translation>
    </message>
    <message>
        <source>WEB interface</source>
        <translation>Веб-інтерфейс</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>AddNode</source>
        <translation>Новий об&apos;єкт</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Object name&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Назва об&apos;єкта&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>GatewayRefTables</name>
    <message>
        <source>not set</source>
        <translation>не задано</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>невідомо</translation>
    </message>
</context>
<context>
    <name>KeychainCredentialStore</name>
    <message>
        <source>the credential store has not answered an earlier request yet</source>
        <translation>сховище облікових даних ще не відповіло на попередній запит</translation>
    </message>
    <message>
        <source>the credential store did not answer within %1 s (it may be asking for a keyring password)</source>
        <translation>сховище облікових даних не відповіло за %1 с (можливо, воно запитує пароль сховища ключів)</translation>
    </message>
</context>
<context>
    <name>LogDialog</name>
    <message>
        <source>History</source>
        <translation>Історія</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>The PDF file could not be written:
%1

%2</source>
        <translation>Не вдалося записати файл PDF:
%1

%2</translation>
    </message>
    <message>
        <source>History, %1: the PDF file %2 could not be written: %3</source>
        <translation>Історія, %1: не вдалося записати файл PDF %2: %3</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Користувачі</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Користувач:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>З:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>По:</translation>
    </message>
    <message>
        <source>Event:</source>
        <translation>Подія:</translation>
    </message>
    <message>
        <source>Desc:</source>
        <translation>Опис:</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Пристрої</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>Пристрій:</translation>
    </message>
    <message>
        <source>Subscribers</source>
        <translation>Абоненти</translation>
    </message>
    <message>
        <source>Number:</source>
        <translation>Номер:</translation>
    </message>
    <message>
        <source>Call Report</source>
        <translation>Звіт про дзвінки</translation>
    </message>
    <message>
        <source>Abon. A:</source>
        <translation>Абон. A:</translation>
    </message>
    <message>
        <source>Abon. B:</source>
        <translation>Абон. B:</translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation>Напрямок:</translation>
    </message>
    <message>
        <source>Duration From:</source>
        <translation>Тривалість від:</translation>
    </message>
    <message>
        <source>V52 Interface:</source>
        <translation>Інтерфейс V52:</translation>
    </message>
    <message>
        <source>V52 Port:</source>
        <translation>Порт V52:</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фільтр</translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation>Зберегти PDF</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>&lt;undef&gt;</source>
        <translation>&lt;невідомо&gt;</translation>
    </message>
    <message>
        <source>%1 date from: %2 to: %3</source>
        <translation>%1, дата з %2 по %3</translation>
    </message>
    <message>
        <source>Print date: %1]</source>
        <translation>Дата друку: %1</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Зберегти файл</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Користувач</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Подія</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Пристрій</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Опис</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Номер</translation>
    </message>
    <message>
        <source>Date Start</source>
        <translation>Початок</translation>
    </message>
    <message>
        <source>Abon A</source>
        <translation>Абонент A</translation>
    </message>
    <message>
        <source>Abon B</source>
        <translation>Абонент B</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Напрямок</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Тривалість</translation>
    </message>
    <message>
        <source>V52 Interf</source>
        <translation>Інтерф. V52</translation>
    </message>
    <message>
        <source>V52 Port</source>
        <translation>Порт V52</translation>
    </message>
    <message>
        <source>Cause</source>
        <translation>Причина</translation>
    </message>
    <message>
        <source>Date End</source>
        <translation>Кінець</translation>
    </message>
    <message>
        <source>In Chann</source>
        <translation>Вх. канал</translation>
    </message>
    <message>
        <source>Out Chann</source>
        <translation>Вих. канал</translation>
    </message>
    <message>
        <source>SIP name</source>
        <translation>SIP-ім&apos;я</translation>
    </message>
    <message>
        <source>SIP ipaddr</source>
        <translation>SIP IP-адреса</translation>
    </message>
    <message numerus="yes">
        <source>%1 days </source>
        <translation>
            <numerusform>%1 день </numerusform>
            <numerusform>%1 дні </numerusform>
            <numerusform>%1 днів </numerusform>
        </translation>
    </message>
    <message>
        <source>Displayed rows: %1</source>
        <translation>Показано рядків: %1</translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>Dialog</source>
        <translation>Діалог</translation>
    </message>
    <message>
        <source>Authentication</source>
        <translation>Автентифікація</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>Логін:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Запам&apos;ятати мене</translation>
    </message>
    <message>
        <source>Server IP:</source>
        <translation>IP сервера:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>XOL Zevaved</source>
        <translation>XOL Zevaved</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>sltReloadObjects</source>
        <translation>Оновити об&apos;єкти</translation>
    </message>
    <message>
        <source>Reload Objects</source>
        <translation>Оновити об&apos;єкти</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Add Object</source>
        <translation>Додати об&apos;єкт</translation>
    </message>
    <message>
        <source>Add new object</source>
        <translation>Додати новий об&apos;єкт</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Додати пристрій</translation>
    </message>
    <message>
        <source>Add new device</source>
        <translation>Новий пристрій</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Stop/Start communicating</source>
        <translation>Зупинити/відновити опитування</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>Edit device or object</source>
        <translation>Змінити пристрій або об&apos;єкт</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Remove device or object</source>
        <translation>Видалити пристрій або об&apos;єкт</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Згорнути</translation>
    </message>
    <message>
        <source>Collapse or expand branches</source>
        <translation>Згорнути або розгорнути гілки</translation>
    </message>
    <message>
        <source>Confirm Alarm</source>
        <translation>Підтвердити аварії</translation>
    </message>
    <message>
        <source>Confirm all notification events</source>
        <translation>Підтвердити всі події сповіщень</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Історія</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>Аварії</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Сповіщення</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Користувачі</translation>
    </message>
    <message>
        <source>Availables Users</source>
        <translation>Користувачі</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Вимкнути звук</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Довідка</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Вхід</translation>
    </message>
    <message>
        <source>login/logout</source>
        <translation>Вхід/вихід</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Попередження</translation>
    </message>
    <message>
        <source>No permission to view this device!</source>
        <translation>Немає прав на перегляд цього пристрою!</translation>
    </message>
    <message>
        <source>No device record on the service: the device can only be deleted.</source>
        <translation>На сервісі немає запису пристрою: пристрій можна лише видалити.</translation>
    </message>
    <message>
        <source>SIP Subscribers</source>
        <translation>SIP-абоненти</translation>
    </message>
    <message>
        <source>Edit User Roles</source>
        <translation>Ролі користувачів</translation>
    </message>
    <message>
        <source>Expand this branch</source>
        <translation>Розгорнути цю гілку</translation>
    </message>
    <message>
        <source>&amp;Hide</source>
        <translation>&amp;Сховати</translation>
    </message>
    <message>
        <source>&amp;Expand</source>
        <translation>&amp;Розгорнути</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Вийти</translation>
    </message>
    <message>
        <source>XOL Zevaved connected to [%1]</source>
        <translation>XOL Zevaved, підключено до [%1]</translation>
    </message>
    <message>
        <source>Login: %1</source>
        <translation>Логін: %1</translation>
    </message>
    <message>
        <source>Error logout!</source>
        <translation>Помилка виходу!</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Змінити пароль</translation>
    </message>
    <message>
        <source>&apos;%1&apos; took control of this alarm.</source>
        <translation>Цю аварію вже контролює &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Доступ заборонено</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Вологість</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Температура</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Акумулятор</translation>
    </message>
    <message>
        <source>Input 220_1</source>
        <translation>Вхід 220_1</translation>
    </message>
    <message>
        <source>Input 220_2</source>
        <translation>Вхід 220_2</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Охорона</translation>
    </message>
    <message>
        <source>Firefighter</source>
        <translation>Пожежа</translation>
    </message>
    <message>
        <source>Flooding</source>
        <translation>Затоплення</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Власний</translation>
    </message>
    <message>
        <source> - Stop communication</source>
        <translation> — зупинити опитування?</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Помилка!</translation>
    </message>
    <message>
        <source>Error create object!</source>
        <translation>Помилка створення об&apos;єкта!</translation>
    </message>
    <message>
        <source>The service did not confirm the new device %1.
The object tree is loaded again to show what the service holds.</source>
        <translation>Сервіс не підтвердив новий пристрій %1.
Дерево об&apos;єктів завантажується знову, щоб показати, що зберігає сервіс.</translation>
    </message>
    <message>
        <source>Edit device</source>
        <translation>Зміна пристрою</translation>
    </message>
    <message>
        <source>Edit objects</source>
        <translation>Зміна об&apos;єкта</translation>
    </message>
    <message>
        <source>Error edit device!</source>
        <translation>Помилка зміни пристрою!</translation>
    </message>
    <message>
        <source>Delete the device and all related data in the database %1?</source>
        <translation>Видалити пристрій «%1» і всі пов&apos;язані з ним дані з бази даних?</translation>
    </message>
    <message>
        <source>Delete this object and all associated devices: %1?</source>
        <translation>Видалити об&apos;єкт «%1» і всі пов&apos;язані з ним пристрої?</translation>
    </message>
    <message>
        <source>Error delete object!</source>
        <translation>Помилка видалення об&apos;єкта!</translation>
    </message>
    <message>
        <source> Bad login or password!</source>
        <translation> Неправильний логін або пароль!</translation>
    </message>
    <message>
        <source> Wrong Type or Unknown device</source>
        <translation> Неправильний тип або невідомий пристрій</translation>
    </message>
    <message>
        <source> Need update</source>
        <translation> Потрібне оновлення</translation>
    </message>
    <message>
        <source>Wrong device type or Unknown device!</source>
        <translation>Неправильний тип пристрою або невідомий пристрій!</translation>
    </message>
    <message>
        <source>XOL08-rev2 need firmware update!</source>
        <translation>XOL08-rev2 потребує оновлення прошивки!</translation>
    </message>
    <message>
        <source>Error edit user!</source>
        <translation>Помилка зміни користувача!</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Зміна пароля</translation>
    </message>
    <message>
        <source>Password change successfully!</source>
        <translation>Пароль змінено!</translation>
    </message>
    <message>
        <source>Your password was changed.</source>
        <translation>Ваш пароль змінено.</translation>
    </message>
    <message>
        <source>Old Password not match!</source>
        <translation>Старий пароль не збігається!</translation>
    </message>
    <message>
        <source>Password not changed!</source>
        <translation>Пароль не змінено!</translation>
    </message>
    <message>
        <source>Error loading users! The last list is kept.</source>
        <translation>Помилка завантаження користувачів! Залишено попередній список.</translation>
    </message>
    <message>
        <source>Error loading the history! The rows shown are kept.</source>
        <translation>Помилка завантаження історії! Показані рядки залишено.</translation>
    </message>
    <message>
        <source>Error delete user!</source>
        <translation>Помилка видалення користувача!</translation>
    </message>
    <message>
        <source>Alarm e-mail not sent: %1. Mails waiting: %2, next try at %3.</source>
        <translation>Лист про аварію не надіслано: %1. Листів у черзі: %2, наступна спроба о %3.</translation>
    </message>
    <message>
        <source>Alarm e-mails given up after %1 tries: %2. Mails lost: %3.</source>
        <translation>Надсилання листів про аварії припинено (спроб: %1): %2. Втрачено листів: %3.</translation>
    </message>
    <message>
        <source>Too many alarm e-mails wait for the mail server: the oldest are dropped, the latest %1 are kept.</source>
        <translation>Забагато листів про аварії чекають на поштовий сервер: найстаріші відкинуто, залишено останні %1.</translation>
    </message>
    <message>
        <source>E-mail notification</source>
        <translation>Сповіщення електронною поштою</translation>
    </message>
    <message>
        <source>Alarm sound</source>
        <translation>Звук аварії</translation>
    </message>
    <message>
        <source>Alarms have no sound: no sound output was found. While an alarm sounds, the client looks for one again every few seconds: a sound server that starts or restarts later is heard once it is found.</source>
        <translation>Аварії без звуку: не знайдено пристрою виведення звуку. Поки звучить аварія, клієнт шукає його знову кожні кілька секунд: звуковий сервер, що запуститься або перезапуститься пізніше, буде чути, щойно його буде знайдено.</translation>
    </message>
    <message>
        <source>Alarms have no sound: the sound server hung for over 30 s, and the alarm sound is lost until the client is restarted. Installing libasound2-plugins or pipewire-alsa avoids this.</source>
        <translation>Аварії без звуку: звуковий сервер не відповідав понад 30 с, і звук аварій втрачено до перезапуску клієнта. Щоб цього уникнути, встановіть libasound2-plugins або pipewire-alsa.</translation>
    </message>
    <message>
        <source>the tree holds %1 controllers connected over TCP, as many as it may; removing the row of one that is not connected makes room</source>
        <translation>у дереві стільки контролерів, підключених через TCP, скільки дозволено (%1); місце звільнить видалення рядка контролера, який не підключений</translation>
    </message>
    <message>
        <source>at most %1 new controllers join within %2 s; it is let in when it connects again after that</source>
        <translation>нових контролерів за %2 с може приєднатися щонайбільше %1; його буде прийнято, коли він підключиться знову після цього</translation>
    </message>
    <message>
        <source>XOL controller refused</source>
        <translation>Контролер XOL не прийнято</translation>
    </message>
    <message>
        <source>XOL controller %1 refused: %2.</source>
        <translation>Контролер XOL %1 не прийнято: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n more new XOL controllers refused, the last %1: %2.</source>
        <translation>
            <numerusform>Не прийнято ще %n новий контролер XOL, останній %1: %2.</numerusform>
            <numerusform>Не прийнято ще %n нові контролери XOL, останній %1: %2.</numerusform>
            <numerusform>Не прийнято ще %n нових контролерів XOL, останній %1: %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove the controller %1 from the tree? It is not connected; when it connects again it joins as a new controller.</source>
        <translation>Видалити контролер %1 з дерева? Він не підключений; коли він підключиться знову, його буде додано як новий контролер.</translation>
    </message>
    <message>
        <source>Session ended; signing in again was refused.
Monitoring is stopped until you sign in.</source>
        <translation>Сеанс завершено; повторний вхід відхилено.
Моніторинг зупинено до входу в систему.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.
Check that the disk has space and the file may be written.</source>
        <translation>Не вдалося зберегти налаштування в %1.
Перевірте, чи є місце на диску і чи дозволено запис у файл.</translation>
    </message>
    <message>
        <source>The changed SMTP password could not be saved to the credential store: %1
At the next start alarm e-mails go with the password saved before.</source>
        <translation>Не вдалося зберегти змінений пароль SMTP у сховищі облікових даних: %1
Після наступного запуску листи про аварії надсилатимуться з попереднім збереженим паролем.</translation>
    </message>
    <message>
        <source>no reason given</source>
        <translation>причину не вказано</translation>
    </message>
    <message>
        <source>Session ended and could not be restored.
Monitoring is stopped until you sign in.</source>
        <translation>Сеанс завершено, відновити не вдалося.
Моніторинг зупинено до входу в систему.</translation>
    </message>
    <message>
        <source>Session ended; the service did not answer signing in again.
Monitoring is stopped until you sign in.</source>
        <translation>Сеанс завершено; сервіс не відповів на повторний вхід.
Моніторинг зупинено до входу в систему.</translation>
    </message>
    <message>
        <source>The alarm archive could not be loaded.
The table shows the last list.</source>
        <translation>Не вдалося завантажити архів аварій.
Таблиця показує останній список.</translation>
    </message>
    <message>
        <source>Control of the alarm was not taken.
The service did not confirm it; try again.</source>
        <translation>Аварію не взято під контроль.
Сервіс цього не підтвердив; спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The object tree could not be loaded from the service.
Press Reload to try again.</source>
        <translation>Не вдалося завантажити дерево об&apos;єктів із сервісу.
Натисніть «Оновити об&apos;єкти», щоб спробувати ще раз.</translation>
    </message>
    <message>
        <source>The event kinds could not be loaded from the service.
Alarms are shown with the kind &quot;&lt;undef&gt;&quot; until they are; the client asks for them again with every status poll.</source>
        <translation>Не вдалося завантажити види подій із сервісу.
Доки їх не завантажено, аварії показано з видом «&lt;невідомо&gt;»; клієнт запитує їх знову з кожним опитуванням стану.</translation>
    </message>
    <message>
        <source>codecs</source>
        <translation>кодеки</translation>
    </message>
    <message>
        <source>fax modes</source>
        <translation>режими факсу</translation>
    </message>
    <message>
        <source>DTMF modes</source>
        <translation>режими DTMF</translation>
    </message>
    <message>
        <source>V5.2 CIDs</source>
        <translation>CID V5.2</translation>
    </message>
    <message>
        <source>The gateway reference tables could not be loaded: %1.
The subscriber lists keep what they showed before; log in again or press Reload Objects to load them again.</source>
        <translation>Не вдалося завантажити довідкові таблиці шлюзів: %1.
Списки абонентів зберігають попередній вміст; увійдіть знову або натисніть «Оновити об&apos;єкти», щоб завантажити їх ще раз.</translation>
    </message>
    <message>
        <source>Error loading the connected users! The rows shown are kept.</source>
        <translation>Помилка завантаження підключених користувачів! Показані рядки залишено.</translation>
    </message>
    <message>
        <source>The session with the service had ended; you are signed in again. The service did not carry out these requests made meanwhile:
%1</source>
        <translation>Сеанс із сервісом завершився; ви ввійшли знову. Сервіс не виконав ці запити, зроблені тим часом:
%1</translation>
    </message>
    <message>
        <source>Alarm archive: query</source>
        <translation>Архів аварій: запит</translation>
    </message>
    <message>
        <source>Alarm %1: control</source>
        <translation>Аварія %1: взяття під контроль</translation>
    </message>
    <message>
        <source>Alarms %1: control</source>
        <translation>Аварії %1: взяття під контроль</translation>
    </message>
    <message>
        <source>History, %1: query</source>
        <translation>Історія, %1: запит</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: creation</source>
        <translation>&quot;%1&quot;: створення</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: device record; the object stands in the tree without a device record: delete it and add the device again</source>
        <translation>&quot;%1&quot;: запис пристрою; об&apos;єкт залишився в дереві без запису пристрою: видаліть його й додайте пристрій знову</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: deletion</source>
        <translation>&quot;%1&quot;: видалення</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: access rights on the new device</source>
        <translation>&quot;%1&quot;: права доступу до нового пристрою</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: name and place in the tree</source>
        <translation>&quot;%1&quot;: назва та місце в дереві</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: address, description and login</source>
        <translation>&quot;%1&quot;: адреса, опис і дані входу</translation>
    </message>
    <message>
        <source>User &quot;%1&quot;: creation</source>
        <translation>Користувач &quot;%1&quot;: створення</translation>
    </message>
    <message>
        <source>User &quot;%1&quot;: change</source>
        <translation>Користувач &quot;%1&quot;: зміна</translation>
    </message>
    <message>
        <source>User &quot;%1&quot;: deletion</source>
        <translation>Користувач &quot;%1&quot;: видалення</translation>
    </message>
    <message>
        <source>Your password: change</source>
        <translation>Ваш пароль: зміна</translation>
    </message>
    <message>
        <source>Your password was not changed: the session with the service had ended. Type the passwords again.</source>
        <translation>Ваш пароль не змінено: сеанс із сервісом завершився. Введіть паролі ще раз.</translation>
    </message>
    <message>
        <source>The session with the service had ended; you are signed in again. &quot;%1&quot; is no longer in the object tree: the new folder dialog that was open beside it is not shown again.</source>
        <translation>Сеанс із сервісом завершився; ви ввійшли знову. &quot;%1&quot; більше немає в дереві об&apos;єктів: вікно нової папки, відкрите біля нього, знову не показано.</translation>
    </message>
    <message>
        <source>The session with the service had ended; you are signed in again. &quot;%1&quot; is no longer in the object tree: the new device wizard that was open beside it is not shown again.</source>
        <translation>Сеанс із сервісом завершився; ви ввійшли знову. &quot;%1&quot; більше немає в дереві об&apos;єктів: майстер нового пристрою, відкритий біля нього, знову не показано.</translation>
    </message>
    <message>
        <source>The session with the service had ended; you are signed in again. &quot;%1&quot; is no longer in the object tree: its editor that was open is not shown again.</source>
        <translation>Сеанс із сервісом завершився; ви ввійшли знову. &quot;%1&quot; більше немає в дереві об&apos;єктів: його відкрите вікно зміни знову не показано.</translation>
    </message>
    <message>
        <source>The service did not carry out these requests of your earlier session; it refused them or answered with an error:
%1</source>
        <translation>Сервіс не виконав ці запити вашого попереднього сеансу; він відхилив їх або відповів помилкою:
%1</translation>
    </message>
    <message>
        <source>Your earlier sign-in ended before you had answered these messages:
%1</source>
        <translation>Ваш попередній вхід завершився раніше, ніж ви відповіли на ці повідомлення:
%1</translation>
    </message>
    <message>
        <source>These messages of your earlier sign-in could not be shown before it ended:
%1</source>
        <translation>Ці повідомлення вашого попереднього входу не вдалося показати до його завершення:
%1</translation>
    </message>
    <message>
        <source>Whether the service carried out these requests of your earlier session is not known:
%1</source>
        <translation>Невідомо, чи виконав сервіс ці запити вашого попереднього сеансу:
%1</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Інформація</translation>
    </message>
    <message>
        <source>The service carried out these changes of your earlier sign-in; its answer came after the sign-in had ended:
%1</source>
        <translation>Сервіс виконав ці зміни вашого попереднього входу; його відповідь надійшла вже після завершення входу:
%1</translation>
    </message>
</context>
<context>
    <name>PingForm</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Systray</source>
        <translation>Область сповіщень</translation>
    </message>
    <message>
        <source>I couldn&apos;t detect any system tray on this system.</source>
        <translation>Не знайдено області сповіщень (системного трею).</translation>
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
        <translation>Підтвердити всі аварії?</translation>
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
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>Bad IP address</source>
        <translation>Неправильна IP-адреса</translation>
    </message>
    <message>
        <source>IP address already exists</source>
        <translation>Така IP-адреса вже існує</translation>
    </message>
    <message>
        <source> - Connection to device lost</source>
        <translation> - зв&apos;язок з пристроєм втрачено</translation>
    </message>
    <message>
        <source> - Connection to device restored</source>
        <translation> - зв&apos;язок з пристроєм відновлено</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Неактивний</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Очікування</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Норма</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Аварія</translation>
    </message>
    <message>
        <source>Firefighter</source>
        <translation>Пожежа</translation>
    </message>
    <message>
        <source>Flooding</source>
        <translation>Затоплення</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>ВИМК</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>УВІМК</translation>
    </message>
</context>
<context>
    <name>SIPSubscrib</name>
    <message>
        <source>SIP Local Subscribers</source>
        <translation>Локальні SIP-абоненти</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Скинути</translation>
    </message>
    <message>
        <source>Subscr. Number</source>
        <translation>Номер абон.</translation>
    </message>
    <message>
        <source>Reg., IP Addr</source>
        <translation>Реєстр., IP-адр.</translation>
    </message>
    <message>
        <source>V5.2 Interface</source>
        <translation>Інтерфейс V5.2</translation>
    </message>
    <message>
        <source>V5.2 Port</source>
        <translation>Порт V5.2</translation>
    </message>
    <message>
        <source>V5.2 CID</source>
        <translation>CID V5.2</translation>
    </message>
    <message>
        <source>Own Dialplan</source>
        <translation>Власний план набору</translation>
    </message>
    <message>
        <source>Binded SIP IP </source>
        <translation>Прив&apos;язана IP-адреса SIP </translation>
    </message>
    <message>
        <source>SIP Port</source>
        <translation>SIP-порт</translation>
    </message>
    <message>
        <source>SIP Name</source>
        <translation>SIP-ім&apos;я</translation>
    </message>
    <message>
        <source>SIP Passwd</source>
        <translation>SIP-пароль</translation>
    </message>
    <message>
        <source>DTMF Mode</source>
        <translation>Режим DTMF</translation>
    </message>
    <message>
        <source>DTMF payload</source>
        <translation>Навантаження DTMF (PT)</translation>
    </message>
    <message>
        <source>FAX mode</source>
        <translation>Режим факсу</translation>
    </message>
    <message>
        <source>Allowed codec</source>
        <translation>Дозв. кодек</translation>
    </message>
    <message>
        <source>ph_id</source>
        <translation>ph_id</translation>
    </message>
    <message>
        <source>Subscriber: 0</source>
        <translation>Абонентів: 0</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Блокувати</translation>
    </message>
    <message>
        <source>Add +</source>
        <translation>Додати +</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Оновити</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Застосувати</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Add+</source>
        <translation>Додати+</translation>
    </message>
    <message>
        <source>  Subscribers: %1, Reg: %2, Unreg: %3</source>
        <translation>  Абонентів: %1, зареєстр.: %2, незареєстр.: %3</translation>
    </message>
    <message>
        <source>XOL Zevaved</source>
        <translation>XOL Zevaved</translation>
    </message>
    <message>
        <source>Add Subscriber</source>
        <translation>Новий абонент</translation>
    </message>
    <message>
        <source>Edit Subscriber</source>
        <translation>Зміна абонента</translation>
    </message>
    <message>
        <source>Subscriber Number:</source>
        <translation>Номер абонента:</translation>
    </message>
    <message>
        <source>Warning! Only the first 20.</source>
        <translation>Увага! Лише перші 20.</translation>
    </message>
    <message>
        <source>&lt;p align=&apos;center&apos;&gt;Do you really want to delete the specified subscribers?&lt;br&gt;%1&lt;br&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&apos;center&apos;&gt;Справді видалити вибраних абонентів?&lt;br&gt;%1&lt;br&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=&apos;center&apos;&gt;All changed will be lost,&lt;br&gt;reload subscribers?&lt;br&gt;</source>
        <translation>&lt;p align=&apos;center&apos;&gt;Усі зміни буде втрачено,&lt;br&gt;завантажити абонентів заново?&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=&apos;center&apos;&gt;All changed will be lost, close?</source>
        <translation>&lt;p align=&apos;center&apos;&gt;Усі зміни буде втрачено, закрити?</translation>
    </message>
    <message>
        <source>Show Reg.</source>
        <translation>Зареєстровані</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>Show Unreg.</source>
        <translation>Незареєстровані</translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Загальні</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Інтерфейс</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Розмір шрифту</translation>
    </message>
    <message>
        <source>Icon size</source>
        <translation>Розмір значків</translation>
    </message>
    <message>
        <source>16 x 16</source>
        <translation>16 x 16</translation>
    </message>
    <message>
        <source>18 x 18</source>
        <translation>18 x 18</translation>
    </message>
    <message>
        <source>20 x 20</source>
        <translation>20 x 20</translation>
    </message>
    <message>
        <source>24 x 24</source>
        <translation>24 x 24</translation>
    </message>
    <message>
        <source>28 x 28</source>
        <translation>28 x 28</translation>
    </message>
    <message>
        <source>32 x 32</source>
        <translation>32 x 32</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Англійська</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Українська</translation>
    </message>
    <message>
        <source>Polling interval</source>
        <translation>Інтервал опитування</translation>
    </message>
    <message>
        <source>  For all types of devices</source>
        <translation>  Для всіх типів пристроїв</translation>
    </message>
    <message>
        <source>Seconds:</source>
        <translation>Інтервал, с:</translation>
    </message>
    <message>
        <source>Digital VoIP Gateway</source>
        <translation>Цифровий VoIP-шлюз</translation>
    </message>
    <message>
        <source>SFP VoIP Converter</source>
        <translation>SFP VoIP-конвертер</translation>
    </message>
    <message>
        <source>XOL-08</source>
        <translation>XOL-08</translation>
    </message>
    <message>
        <source>Number of repetitions</source>
        <translation>Кількість повторів</translation>
    </message>
    <message>
        <source>Time-out</source>
        <translation>Тайм-аут</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>Server monitor address:</source>
        <translation>Адреса сервера моніторингу:</translation>
    </message>
    <message>
        <source>Disable read status (debug)</source>
        <translation>Не читати стан (налагодження)</translation>
    </message>
    <message>
        <source>Alarms form always on top</source>
        <translation>Вікно аварій завжди зверху</translation>
    </message>
    <message>
        <source>Copy Subscriber  Number to SIP Name and Password</source>
        <translation>Копіювати номер абонента в SIP-ім&apos;я і пароль</translation>
    </message>
    <message>
        <source>Disable Alarms Form Notification (Timer)</source>
        <translation>Призупинити показ вікна аварій (таймер)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>немає</translation>
    </message>
    <message>
        <source>5 min</source>
        <translation>5 хв</translation>
    </message>
    <message>
        <source>30 min</source>
        <translation>30 хв</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 год</translation>
    </message>
    <message>
        <source>8 hours</source>
        <translation>8 год</translation>
    </message>
    <message>
        <source>Disable auto show alarm form</source>
        <translation>Не показувати вікно аварій автоматично</translation>
    </message>
    <message>
        <source>Changing the language</source>
        <translation>Зміна мови</translation>
    </message>
    <message>
        <source>Changing the language will take effect 
 after the program is restarted!</source>
        <translation>Зміна мови набуде чинності 
 після перезапуску програми!</translation>
    </message>
</context>
<context>
    <name>Smtp</name>
    <message>
        <source>Message sent</source>
        <translation>Повідомлення надіслано</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Не вдалося надіслати повідомлення</translation>
    </message>
    <message>
        <source>no SMTP server is set</source>
        <translation>SMTP-сервер не задано</translation>
    </message>
    <message>
        <source>the SMTP port %1 is not a port number (1 to 65535)</source>
        <translation>SMTP-порт %1 не є номером порту (від 1 до 65535)</translation>
    </message>
    <message>
        <source>the connection to the SMTP server is not encrypted</source>
        <translation>з&apos;єднання з SMTP-сервером не зашифроване</translation>
    </message>
    <message>
        <source>unexpected reply from the SMTP server: %1</source>
        <translation>неочікувана відповідь SMTP-сервера: %1</translation>
    </message>
    <message>
        <source>the SMTP server did not complete the mail within %1 s</source>
        <translation>SMTP-сервер не завершив відправлення листа за %1 с</translation>
    </message>
    <message>
        <source>the SMTP server closed the connection</source>
        <translation>SMTP-сервер закрив з&apos;єднання</translation>
    </message>
</context>
<context>
    <name>UsersDialog</name>
    <message>
        <source>Users</source>
        <translation>Користувачі</translation>
    </message>
    <message>
        <source>User Management</source>
        <translation>Керування користувачами</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Логін</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Опис</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Додати</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Active Sessions</source>
        <translation>Активні сеанси</translation>
    </message>
    <message>
        <source>Login DataTime</source>
        <translation>Час входу</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адреса</translation>
    </message>
    <message>
        <source>Client Vers</source>
        <translation>Версія клієнта</translation>
    </message>
    <message>
        <source>User Login</source>
        <translation>Логін</translation>
    </message>
    <message>
        <source>Send Msg</source>
        <translation>Написати</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Від&apos;єднати</translation>
    </message>
    <message>
        <source>Availables Users</source>
        <translation>Користувачі</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Ім&apos;я:</translation>
    </message>
    <message>
        <source>XOL Zevaved</source>
        <translation>XOL Zevaved</translation>
    </message>
    <message>
        <source>&lt;p align=&apos;center&apos;&gt;Do you really want to delete the specified user?&lt;br&gt;%1&lt;br&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&apos;center&apos;&gt;Справді видалити вибраного користувача?&lt;br&gt;%1&lt;br&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>You can&apos;t remove admin account.

</source>
        <translation>Обліковий запис адміністратора видалити не можна.

</translation>
    </message>
</context>
<context>
    <name>XolForm</name>
    <message>
        <source>Fill in the device settings</source>
        <translation>Заповніть параметри пристрою</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Пристрій</translation>
    </message>
    <message>
        <source>Take control</source>
        <translation>Взяти під контроль</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Device Web interface</source>
        <translation>Веб-інтерфейс пристрою</translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation>Моніторинг</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>%, °C, V</source>
        <translation>%, °C, В</translation>
    </message>
    <message>
        <source>Lower 
threshold:</source>
        <translation>Нижній 
поріг:</translation>
    </message>
    <message>
        <source>Current 
value:</source>
        <translation>Поточне 
значення:</translation>
    </message>
    <message>
        <source>Upper 
threshold:</source>
        <translation>Верхній 
поріг:</translation>
    </message>
    <message>
        <source>Temperature, °C</source>
        <translation>Температура, °C</translation>
    </message>
    <message>
        <source>Humidity, %</source>
        <translation>Вологість, %</translation>
    </message>
    <message>
        <source>Battery voltage, V</source>
        <translation>Напруга акумулятора, В</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Опис</translation>
    </message>
    <message>
        <source>Input monitoring 220V</source>
        <translation>Контроль входів 220 В</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Назва:</translation>
    </message>
    <message>
        <source>State:</source>
        <translation>Стан:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Неактивний</translation>
    </message>
    <message>
        <source>Dry contact 1</source>
        <translation>Сух. конт. 1</translation>
    </message>
    <message>
        <source>Dry contact 0</source>
        <translation>Сух. конт. 0</translation>
    </message>
    <message>
        <source>AC 220</source>
        <translation>~220 В</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Шлейфи</translation>
    </message>
    <message>
        <source>In service</source>
        <translation>В роботі</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Охорона</translation>
    </message>
    <message>
        <source>Firefighter</source>
        <translation>Пожежа</translation>
    </message>
    <message>
        <source>Flooding</source>
        <translation>Затоплення</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Власний</translation>
    </message>
    <message>
        <source>-----</source>
        <translation>-----</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>Sound:</source>
        <translation>Звук:</translation>
    </message>
    <message>
        <source>------</source>
        <translation>------</translation>
    </message>
    <message>
        <source>Auxiliary power output operating mode</source>
        <translation>Режим допоміжного виходу живлення</translation>
    </message>
    <message>
        <source>Sound alarm</source>
        <translation>Звук аварії</translation>
    </message>
    <message>
        <source>Loop power supply </source>
        <translation>Живлення шлейфів </translation>
    </message>
    <message>
        <source>Disconnect power supply of loops for  [2..15] seconds </source>
        <translation>Вимкнути живлення шлейфів на [2..15] с </translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Вимкнути</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Скинути</translation>
    </message>
    <message>
        <source>Modules</source>
        <translation>Модулі</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>11</source>
        <translation>11</translation>
    </message>
    <message>
        <source>12</source>
        <translation>12</translation>
    </message>
    <message>
        <source>13</source>
        <translation>13</translation>
    </message>
    <message>
        <source>14</source>
        <translation>14</translation>
    </message>
    <message>
        <source>15</source>
        <translation>15</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Відкинути</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Опис:</translation>
    </message>
    <message>
        <source>Loops</source>
        <translation>Шлейфи</translation>
    </message>
    <message>
        <source>#1</source>
        <translation>#1</translation>
    </message>
    <message>
        <source>Firefighter2</source>
        <translation>Пожежа 2</translation>
    </message>
    <message>
        <source>DryCont+(NO)</source>
        <translation>СухКонт+(НР)</translation>
    </message>
    <message>
        <source>DryCont-(NC)</source>
        <translation>СухКонт-(НЗ)</translation>
    </message>
    <message>
        <source>Power: On</source>
        <translation>Живлення: увімк.</translation>
    </message>
    <message>
        <source>Disconnect power supply of loops 7..12</source>
        <translation>Вимкнути живлення шлейфів 7..12</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Вимкнути</translation>
    </message>
    <message>
        <source>for 10 seconds</source>
        <translation>на 10 секунд</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Стан</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активний</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>SNMP
trap</source>
        <translation>Трап
SNMP</translation>
    </message>
    <message>
        <source>DO#1</source>
        <translation>DO#1</translation>
    </message>
    <message>
        <source>DO#2</source>
        <translation>DO#2</translation>
    </message>
    <message>
        <source>Disconnect power supply of loops 1..6</source>
        <translation>Вимкнути живлення шлейфів 1..6</translation>
    </message>
    <message>
        <source>AC 220V / Digital Inputs</source>
        <translation>~220 В / цифрові входи</translation>
    </message>
    <message>
        <source>DI+</source>
        <translation>DI+</translation>
    </message>
    <message>
        <source>DI-</source>
        <translation>DI-</translation>
    </message>
    <message>
        <source>AC 220V</source>
        <translation>~220 В</translation>
    </message>
    <message>
        <source>Digital Inputs</source>
        <translation>Цифрові входи</translation>
    </message>
    <message>
        <source>Input mode</source>
        <translation>Режим входів</translation>
    </message>
    <message>
        <source>Pull Up</source>
        <translation>Підтяжка до +</translation>
    </message>
    <message>
        <source>Pull Down</source>
        <translation>Підтяжка до −</translation>
    </message>
    <message>
        <source>Operating mode 1-Wire:</source>
        <translation>Режим 1-Wire:</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Вимкнено</translation>
    </message>
    <message>
        <source>1-Wire DS18B20</source>
        <translation>1-Wire DS18B20</translation>
    </message>
    <message>
        <source>AM2301 (DHT22)</source>
        <translation>AM2301 (DHT22)</translation>
    </message>
    <message>
        <source>Analog Sensors / Inputs</source>
        <translation>Аналогові датчики / входи</translation>
    </message>
    <message>
        <source>-    , -</source>
        <translation>-    , -</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>ВИМК</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>УВІМК</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Digital Outputs</source>
        <translation>Цифрові виходи</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Ручний</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Аварія</translation>
    </message>
    <message>
        <source>Ping</source>
        <translation>Пінг</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Реле</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Стан</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>Loop #1</source>
        <translation>Шлейф №1</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Температура:</translation>
    </message>
    <message>
        <source>Input 220V #1:</source>
        <translation>Вхід 220 В №1:</translation>
    </message>
    <message>
        <source>Loop #4</source>
        <translation>Шлейф №4</translation>
    </message>
    <message>
        <source>Input 220V #2:</source>
        <translation>Вхід 220 В №2:</translation>
    </message>
    <message>
        <source>Loop #3</source>
        <translation>Шлейф №3</translation>
    </message>
    <message>
        <source>Loop #2</source>
        <translation>Шлейф №2</translation>
    </message>
    <message>
        <source>Humidity:</source>
        <translation>Вологість:</translation>
    </message>
    <message>
        <source>Battery voltage:</source>
        <translation>Напруга акумулятора:</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Живлення</translation>
    </message>
    <message>
        <source>Main power supply:</source>
        <translation>Основне живлення:</translation>
    </message>
    <message>
        <source>Battery:</source>
        <translation>Акумулятор:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Час</translation>
    </message>
    <message>
        <source>Up time:</source>
        <translation>Час роботи:</translation>
    </message>
    <message>
        <source>Device time:</source>
        <translation>Час пристрою:</translation>
    </message>
    <message>
        <source>Computer time:</source>
        <translation>Час комп&apos;ютера:</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Синхронізувати</translation>
    </message>
    <message>
        <source>Reset statistics </source>
        <translation>Скинути статистику </translation>
    </message>
    <message>
        <source>Services</source>
        <translation>Служби</translation>
    </message>
    <message>
        <source>Zevaved status (Ethernet):</source>
        <translation>Стан Zevaved (Ethernet):</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Зупинено</translation>
    </message>
    <message>
        <source>Status SMTP:</source>
        <translation>Стан SMTP:</translation>
    </message>
    <message>
        <source>Zevaved status (GPRS):</source>
        <translation>Стан Zevaved (GPRS):</translation>
    </message>
    <message>
        <source>Not supported</source>
        <translation>Не підтримується</translation>
    </message>
    <message>
        <source>Status SPI:</source>
        <translation>Стан SPI:</translation>
    </message>
    <message>
        <source>Status SNMP:</source>
        <translation>Стан SNMP:</translation>
    </message>
    <message>
        <source>In progress:      OK - 0          Errors - 0</source>
        <translation>Виконується:      OK - 0          Помилок - 0</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Інформація</translation>
    </message>
    <message>
        <source>00:NO:__:IN:FO:00</source>
        <translation>00:NO:__:IN:FO:00</translation>
    </message>
    <message>
        <source>Software version:</source>
        <translation>Версія ПЗ:</translation>
    </message>
    <message>
        <source>_NOT_RECEIVED_</source>
        <translation>_НЕ_ОТРИМАНО_</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Серійний номер:</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Перезавантажити</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Загальні</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Назва пристрою:</translation>
    </message>
    <message>
        <source>Protocols and Services</source>
        <translation>Протоколи і служби</translation>
    </message>
    <message>
        <source>Registration on the Zevaved server using Ethernet</source>
        <translation>Реєстрація на сервері Zevaved через Ethernet</translation>
    </message>
    <message>
        <source>Support for SMTP (email notification) using Ethernet</source>
        <translation>SMTP (сповіщення електронною поштою) через Ethernet</translation>
    </message>
    <message>
        <source>Registration on the Zevaved server using GPRS communication</source>
        <translation>Реєстрація на сервері Zevaved через GPRS</translation>
    </message>
    <message>
        <source>Support for Telnet data translation - RS232</source>
        <translation>Трансляція даних Telnet - RS232</translation>
    </message>
    <message>
        <source>Support for SNMP queries and issuing traps</source>
        <translation>Запити SNMP і надсилання трапів</translation>
    </message>
    <message>
        <source>Support SMS notifications</source>
        <translation>SMS-сповіщення</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Мережа</translation>
    </message>
    <message>
        <source>Default gateway address:</source>
        <translation>Шлюз за замовчуванням:</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>IP-адреса:</translation>
    </message>
    <message>
        <source>Network mask:</source>
        <translation>Маска мережі:</translation>
    </message>
    <message>
        <source>DNS server address:</source>
        <translation>Адреса DNS-сервера:</translation>
    </message>
    <message>
        <source>Authentication</source>
        <translation>Автентифікація</translation>
    </message>
    <message>
        <source>User  login:</source>
        <translation>Логін користувача:</translation>
    </message>
    <message>
        <source>User password:</source>
        <translation>Пароль користувача:</translation>
    </message>
    <message>
        <source>Admin password:</source>
        <translation>Пароль адміністратора:</translation>
    </message>
    <message>
        <source>Admin login:</source>
        <translation>Логін адміністратора:</translation>
    </message>
    <message>
        <source>SNTP server address:</source>
        <translation>Адреса SNTP-сервера:</translation>
    </message>
    <message>
        <source>Telnet:</source>
        <translation>Telnet:</translation>
    </message>
    <message>
        <source>SNTP:</source>
        <translation>SNTP:</translation>
    </message>
    <message>
        <source>DHCP:</source>
        <translation>DHCP:</translation>
    </message>
    <message>
        <source>WEB Authentication</source>
        <translation>Веб-автентифікація</translation>
    </message>
    <message>
        <source>CAN bus</source>
        <translation>Шина CAN</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Вимк.</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Ведучий</translation>
    </message>
    <message>
        <source>Slave</source>
        <translation>Ведений</translation>
    </message>
    <message>
        <source>Baudrate:</source>
        <translation>Швидкість:</translation>
    </message>
    <message>
        <source>12.5KBit/s</source>
        <translation>12,5 кбіт/с</translation>
    </message>
    <message>
        <source>25KBit/s</source>
        <translation>25 кбіт/с</translation>
    </message>
    <message>
        <source>50KBit/s</source>
        <translation>50 кбіт/с</translation>
    </message>
    <message>
        <source>100KBit/s</source>
        <translation>100 кбіт/с</translation>
    </message>
    <message>
        <source>250KBit/s</source>
        <translation>250 кбіт/с</translation>
    </message>
    <message>
        <source>500KBit/s</source>
        <translation>500 кбіт/с</translation>
    </message>
    <message>
        <source>800KBit/s</source>
        <translation>800 кбіт/с</translation>
    </message>
    <message>
        <source>1MBit/s</source>
        <translation>1 Мбіт/с</translation>
    </message>
    <message>
        <source>SNMP</source>
        <translation>SNMP</translation>
    </message>
    <message>
        <source>Trap Server IP4:</source>
        <translation>Сервер трапів IP4:</translation>
    </message>
    <message>
        <source>Trap Server IP2:</source>
        <translation>Сервер трапів IP2:</translation>
    </message>
    <message>
        <source>Authentication protocol:</source>
        <translation>Протокол автентифікації:</translation>
    </message>
    <message>
        <source>SNMP mode:</source>
        <translation>Режим SNMP:</translation>
    </message>
    <message>
        <source>Authentication password:</source>
        <translation>Пароль автентифікації:</translation>
    </message>
    <message>
        <source>On v1</source>
        <translation>Увімк. v1</translation>
    </message>
    <message>
        <source>On v2</source>
        <translation>Увімк. v2</translation>
    </message>
    <message>
        <source>On v3</source>
        <translation>Увімк. v3</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Ім&apos;я користувача:</translation>
    </message>
    <message>
        <source>Write community:</source>
        <translation>Community запису:</translation>
    </message>
    <message>
        <source>Trap Server IP1:</source>
        <translation>Сервер трапів IP1:</translation>
    </message>
    <message>
        <source>Trap community:</source>
        <translation>Community трапів:</translation>
    </message>
    <message>
        <source>Trap Server IP3:</source>
        <translation>Сервер трапів IP3:</translation>
    </message>
    <message>
        <source>Read community:</source>
        <translation>Community читання:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>немає</translation>
    </message>
    <message>
        <source>MD5</source>
        <translation>MD5</translation>
    </message>
    <message>
        <source>SHA</source>
        <translation>SHA</translation>
    </message>
    <message>
        <source>DES</source>
        <translation>DES</translation>
    </message>
    <message>
        <source>AES</source>
        <translation>AES</translation>
    </message>
    <message>
        <source>Privacy protocol:</source>
        <translation>Протокол шифрування:</translation>
    </message>
    <message>
        <source>Privacy password:</source>
        <translation>Пароль шифрування:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>CAN</source>
        <translation>CAN</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Система</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Вгору</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Edit Mode</source>
        <translation>Режим редагування</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Модуль</translation>
    </message>
    <message>
        <source>Connect Mode:</source>
        <translation>Підключення:</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Вільний</translation>
    </message>
    <message>
        <source>Assigned</source>
        <translation>Призначений</translation>
    </message>
    <message>
        <source>InService</source>
        <translation>В роботі</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>CAN Address:</source>
        <translation>Адреса CAN:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Стан:</translation>
    </message>
    <message>
        <source>CAN Reset</source>
        <translation>Скидання CAN</translation>
    </message>
    <message>
        <source>CTS</source>
        <translation>КДТ</translation>
    </message>
    <message>
        <source>Temperature sensors</source>
        <translation>Датчики температури</translation>
    </message>
    <message>
        <source>Lower threshold,°С</source>
        <translation>Нижній поріг,°С</translation>
    </message>
    <message>
        <source>Current value,°С</source>
        <translation>Поточне значення,°С</translation>
    </message>
    <message>
        <source>Upper threshold,°С</source>
        <translation>Верхній поріг,°С</translation>
    </message>
    <message>
        <source>Sensors number </source>
        <translation>Кількість датчиків </translation>
    </message>
    <message>
        <source>Electricity meter</source>
        <translation>Лічильник електроенергії</translation>
    </message>
    <message>
        <source>Electric meter number</source>
        <translation>Номер лічильника</translation>
    </message>
    <message>
        <source>Date &amp; time: </source>
        <translation>Дата і час: </translation>
    </message>
    <message>
        <source>Phase A</source>
        <translation>Фаза A</translation>
    </message>
    <message>
        <source>Energy P, kWh: </source>
        <translation>Енергія P, кВт·год: </translation>
    </message>
    <message>
        <source>Energy Q, kVarh: </source>
        <translation>Енергія Q, квар·год: </translation>
    </message>
    <message>
        <source>Power P, W</source>
        <translation>Потужність P, Вт</translation>
    </message>
    <message>
        <source>Power Q, Var</source>
        <translation>Потужність Q, вар</translation>
    </message>
    <message>
        <source>Voltage, V: </source>
        <translation>Напруга, В: </translation>
    </message>
    <message>
        <source>Current, A: </source>
        <translation>Струм, А: </translation>
    </message>
    <message>
        <source>Frequency, Hz: </source>
        <translation>Частота, Гц: </translation>
    </message>
    <message>
        <source>Power factor:</source>
        <translation>Коеф. потужності:</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Історія</translation>
    </message>
    <message>
        <source>Selecting a report</source>
        <translation>Вибір звіту</translation>
    </message>
    <message>
        <source>Current data </source>
        <translation>Поточні дані </translation>
    </message>
    <message>
        <source>At the beginning of the day </source>
        <translation>На початок доби </translation>
    </message>
    <message>
        <source>At the beginning of the month</source>
        <translation>На початок місяця</translation>
    </message>
    <message>
        <source>At the beginning of the year</source>
        <translation>На початок року</translation>
    </message>
    <message>
        <source>In a day</source>
        <translation>За добу</translation>
    </message>
    <message>
        <source>Per month</source>
        <translation>За місяць</translation>
    </message>
    <message>
        <source>In a year</source>
        <translation>За рік</translation>
    </message>
    <message>
        <source>For the period</source>
        <translation>За період</translation>
    </message>
    <message>
        <source>Date picker</source>
        <translation>Вибір дати</translation>
    </message>
    <message>
        <source>From</source>
        <translation>З</translation>
    </message>
    <message>
        <source>To</source>
        <translation>По</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Отримати</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Інформація</translation>
    </message>
    <message>
        <source>0.000</source>
        <translation>0.000</translation>
    </message>
    <message>
        <source>Connection to device lost!</source>
        <translation>Зв&apos;язок з пристроєм втрачено!</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>XOL Zevaved</source>
        <translation>XOL Zevaved</translation>
    </message>
    <message>
        <source>&lt;p align=&apos;center&apos;&gt;Module parameters changed</source>
        <translation>&lt;p align=&apos;center&apos;&gt;Параметри модуля змінено</translation>
    </message>
    <message>
        <source>&lt;p align=&apos;center&apos;&gt;Device parameters changed</source>
        <translation>&lt;p align=&apos;center&apos;&gt;Параметри пристрою змінено</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Норма</translation>
    </message>
    <message>
        <source>Damage</source>
        <translation>Несправність</translation>
    </message>
    <message>
        <source>Normal 0</source>
        <translation>Норма 0</translation>
    </message>
    <message>
        <source>Normal 1</source>
        <translation>Норма 1</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Не визначено</translation>
    </message>
    <message>
        <source>HiThres</source>
        <translation>Вище порогу</translation>
    </message>
    <message>
        <source>LoThres</source>
        <translation>Нижче порогу</translation>
    </message>
    <message>
        <source>ShortCircuit</source>
        <translation>КЗ</translation>
    </message>
    <message>
        <source>OpenCircuit</source>
        <translation>Обрив</translation>
    </message>
    <message>
        <source>Absent</source>
        <translation>Відсутній</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>Volt., V</source>
        <translation>Напр., В</translation>
    </message>
    <message>
        <source>Temp., °C</source>
        <translation>Темп., °C</translation>
    </message>
    <message>
        <source>Humid., %</source>
        <translation>Волог., %</translation>
    </message>
    <message>
        <source>Loop Power1: N/A</source>
        <translation>Живл. шлейфів 1: н/д</translation>
    </message>
    <message>
        <source>Loop Power1: &lt;b&gt;&lt;font color=&quot;green&quot;&gt;On&lt;/font&gt;&lt;/b&gt;</source>
        <translation>Живл. шлейфів 1: &lt;b&gt;&lt;font color=&quot;green&quot;&gt;увімк.&lt;/font&gt;&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Loop Power1: &lt;b&gt;&lt;font color=&quot;red&quot;&gt;Off&lt;/font&gt;&lt;/b&gt;</source>
        <translation>Живл. шлейфів 1: &lt;b&gt;&lt;font color=&quot;red&quot;&gt;вимк.&lt;/font&gt;&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Loop Power2: N/A</source>
        <translation>Живл. шлейфів 2: н/д</translation>
    </message>
    <message>
        <source>Loop Power2: &lt;b&gt;&lt;font color=&quot;green&quot;&gt;On&lt;/font&gt;&lt;/b&gt;</source>
        <translation>Живл. шлейфів 2: &lt;b&gt;&lt;font color=&quot;green&quot;&gt;увімк.&lt;/font&gt;&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Loop Power2: &lt;b&gt;&lt;font color=&quot;red&quot;&gt;Off&lt;/font&gt;&lt;/b&gt;</source>
        <translation>Живл. шлейфів 2: &lt;b&gt;&lt;font color=&quot;red&quot;&gt;вимк.&lt;/font&gt;&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Unknown (%1)</source>
        <translation>Невідомо (%1)</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>На зв&apos;язку</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Поза зв&apos;язком</translation>
    </message>
    <message>
        <source>Type 4</source>
        <translation>Тип 4</translation>
    </message>
    <message>
        <source>Type 5</source>
        <translation>Тип 5</translation>
    </message>
    <message>
        <source>The device settings were not saved. The changes are kept for another Save.</source>
        <translation>Параметри пристрою не збережено. Зміни залишено для повторного збереження.</translation>
    </message>
    <message>
        <source>Whether the device settings were saved is not known. The changes are kept for another Save.</source>
        <translation>Невідомо, чи збережено параметри пристрою. Зміни залишено для повторного збереження.</translation>
    </message>
    <message>
        <source>The module settings were not saved.</source>
        <translation>Параметри модуля не збережено.</translation>
    </message>
    <message>
        <source>Whether the module settings were saved is not known.</source>
        <translation>Невідомо, чи збережено параметри модуля.</translation>
    </message>
    <message>
        <source>The module action was not carried out.</source>
        <translation>Дію з модулем не виконано.</translation>
    </message>
    <message>
        <source>Whether the service carried out the module action is not known.</source>
        <translation>Невідомо, чи виконав сервіс дію з модулем.</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Доступ заборонено</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>н/д</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>access denied</source>
        <translation>доступ заборонено</translation>
    </message>
    <message>
        <source>not carried out</source>
        <translation>не виконано</translation>
    </message>
    <message>
        <source>outcome not known</source>
        <translation>результат невідомий</translation>
    </message>
    <message>
        <source>device settings</source>
        <translation>налаштування пристрою</translation>
    </message>
    <message>
        <source>board %1 settings</source>
        <translation>налаштування плати %1</translation>
    </message>
    <message>
        <source>CAN module action</source>
        <translation>дія модуля CAN</translation>
    </message>
    <message>
        <source>CAN module %1 settings</source>
        <translation>налаштування модуля CAN %1</translation>
    </message>
</context>
<context>
    <name>addEditGat</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-адреса</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Опис</translation>
    </message>
    <message>
        <source>Admin login</source>
        <translation>Логін адміністратора</translation>
    </message>
    <message>
        <source>Admin password</source>
        <translation>Пароль адміністратора</translation>
    </message>
    <message>
        <source>The field can not be empty!</source>
        <translation>Поле не може бути порожнім!</translation>
    </message>
</context>
<context>
    <name>c_rest</name>
    <message>
        <source>XOL Zevaved, Server not reply</source>
        <translation>Сервер не відповідає</translation>
    </message>
    <message>
        <source>XOL Zevaved</source>
        <translation>XOL Zevaved</translation>
    </message>
    <message>
        <source>Server unavailable!<byte value="xd"/>
 Try reconnect?</source>
        <translation>Сервер недоступний!<byte value="xd"/>
Підключитися ще раз?</translation>
    </message>
    <message>
        <source>XOL Zevaved. Bad login or password</source>
        <translation>Неправильний логін або пароль</translation>
    </message>
    <message>
        <source>the answer holds no status</source>
        <translation>відповідь не містить статусу</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>немає відповіді</translation>
    </message>
    <message>
        <source>the answer broke off</source>
        <translation>відповідь обірвалася</translation>
    </message>
    <message>
        <source>The service did not carry out these changes; it refused them or answered with an error:
%1</source>
        <translation>Сервіс не виконав ці зміни; він відхилив їх або відповів помилкою:
%1</translation>
    </message>
    <message>
        <source>Whether the service carried out these changes is not known:
%1</source>
        <translation>Невідомо, чи виконав сервіс ці зміни:
%1</translation>
    </message>
</context>
<context>
    <name>cl_addNode</name>
    <message>
        <source>The field can not be empty!</source>
        <translation>Поле не може бути порожнім!</translation>
    </message>
</context>
<context>
    <name>devTab</name>
    <message>
        <source>TabWidget</source>
        <translation>TabWidget</translation>
    </message>
</context>
<context>
    <name>editGat</name>
    <message>
        <source>Dialog</source>
        <translation>Діалог</translation>
    </message>
</context>
<context>
    <name>gatewayForm</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Пристрій</translation>
    </message>
    <message>
        <source>User Roles</source>
        <translation>Ролі користувачів</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Роль</translation>
    </message>
    <message>
        <source>SIP Subscribers</source>
        <translation>SIP-абоненти</translation>
    </message>
    <message>
        <source>Subscribers</source>
        <translation>Абоненти</translation>
    </message>
    <message>
        <source>Subs</source>
        <translation>Абон.</translation>
    </message>
    <message>
        <source>Reload SIP subscribers</source>
        <translation>Оновити SIP-абонентів</translation>
    </message>
    <message>
        <source>Reload SIP Subscrib</source>
        <translation>Оновити SIP-абон.</translation>
    </message>
    <message>
        <source>Confirm all notification events</source>
        <translation>Підтвердити всі події сповіщень</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>WEB interface</source>
        <translation>Веб-інтерфейс</translation>
    </message>
    <message>
        <source>Device Parameters</source>
        <translation>Параметри пристрою</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>Тип пристрою:</translation>
    </message>
    <message>
        <source>Digital VoIP gateway</source>
        <translation>Цифровий VoIP-шлюз</translation>
    </message>
    <message>
        <source>SFP VoIP converter</source>
        <translation>SFP VoIP-конвертер</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>IP-адреса:</translation>
    </message>
    <message>
        <source>0:0:0:0</source>
        <translation>0:0:0:0</translation>
    </message>
    <message>
        <source>S/N:</source>
        <translation>S/N:</translation>
    </message>
    <message>
        <source>XX:XX:XX:XX:XX:XX</source>
        <translation>XX:XX:XX:XX:XX:XX</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Версія прошивки:</translation>
    </message>
    <message>
        <source>X.X</source>
        <translation>X.X</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>Success calls:</source>
        <translation>Успішних дзвінків:</translation>
    </message>
    <message>
        <source>- </source>
        <translation>- </translation>
    </message>
    <message>
        <source>Normal calls:</source>
        <translation>Нормально завершених:</translation>
    </message>
    <message>
        <source>Fail calls:</source>
        <translation>Невдалих дзвінків:</translation>
    </message>
    <message>
        <source>Up Time:</source>
        <translation>Час роботи:</translation>
    </message>
    <message>
        <source>--:--:--</source>
        <translation>--:--:--</translation>
    </message>
    <message>
        <source>CPU load:</source>
        <translation>Завантаження ЦП:</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Пам&apos;ять</translation>
    </message>
    <message>
        <source>Total Memory:</source>
        <translation>Усього пам&apos;яті:</translation>
    </message>
    <message>
        <source>Free Memory:</source>
        <translation>Вільна пам&apos;ять:</translation>
    </message>
    <message>
        <source>Total Memory on SD:</source>
        <translation>Усього на SD:</translation>
    </message>
    <message>
        <source>Used Memory on SD:</source>
        <translation>Зайнято на SD:</translation>
    </message>
    <message>
        <source>Mediacore</source>
        <translation>Медіаядро</translation>
    </message>
    <message>
        <source>Media Core 0:</source>
        <translation>Медіаядро 0:</translation>
    </message>
    <message>
        <source>Media Core 1:</source>
        <translation>Медіаядро 1:</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Температура</translation>
    </message>
    <message>
        <source>Input Air:</source>
        <translation>Повітря на вході:</translation>
    </message>
    <message>
        <source>CPU temperature:</source>
        <translation>Температура ЦП:</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>LAN 0:</source>
        <translation>LAN 0:</translation>
    </message>
    <message>
        <source>LAN 1:</source>
        <translation>LAN 1:</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Опис</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>E1 Interface</source>
        <translation>Інтерфейс E1</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Умовні позначення</translation>
    </message>
    <message>
        <source>Not Used</source>
        <translation>Не використ.</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Не встановлено</translation>
    </message>
    <message>
        <source>E1 status:</source>
        <translation>Стан E1:</translation>
    </message>
    <message>
        <source>D-channel status:</source>
        <translation>Стан D-каналу:</translation>
    </message>
    <message>
        <source>TDM Interface</source>
        <translation>Інтерфейс TDM</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Вільний</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активний</translation>
    </message>
    <message>
        <source>Block</source>
        <translation>Блок.</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Зайнятий</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Синхр.</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Сигнал</translation>
    </message>
    <message>
        <source>free: 0  busy: 0  active: 0  block: 0</source>
        <translation>вільн.: 0  зайн.: 0  акт.: 0  блок.: 0</translation>
    </message>
    <message>
        <source>SIP Interface</source>
        <translation>Інтерфейс SIP</translation>
    </message>
    <message>
        <source>Active G.711</source>
        <translation>Активний G.711</translation>
    </message>
    <message>
        <source>Active G.729</source>
        <translation>Активний G.729</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Тест</translation>
    </message>
    <message>
        <source>free: 468  busy: 0    active: 0    block: 0</source>
        <translation>вільн.: 468  зайн.: 0    акт.: 0    блок.: 0</translation>
    </message>
    <message>
        <source>Connection to device lost!</source>
        <translation>Зв&apos;язок з пристроєм втрачено!</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Працює</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Не працює</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Немає</translation>
    </message>
    <message>
        <source>Present</source>
        <translation>Є</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Запущено</translation>
    </message>
    <message>
        <source>Free: %1  Busy: %2  Active: %3  Block: %4</source>
        <translation>Вільн.: %1  Зайн.: %2  Акт.: %3  Блок.: %4</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Доступ заборонено</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Попередження</translation>
    </message>
    <message>
        <source>Device not accessible!</source>
        <translation>Пристрій недоступний!</translation>
    </message>
    <message>
        <source>SIP Subscribers on </source>
        <translation>SIP-абоненти: </translation>
    </message>
    <message>
        <source>Access deny! %1</source>
        <translation>Доступ заборонено! %1</translation>
    </message>
    <message>
        <source>The gateway did not confirm the deletion of these subscribers:
%1
The list is read again from the service.</source>
        <translation>Шлюз не підтвердив видалення цих абонентів:
%1
Список буде знову прочитано з сервера.</translation>
    </message>
    <message>
        <source>The gateway did not confirm the deletion of these subscribers on %1:
%2</source>
        <translation>Шлюз %1 не підтвердив видалення цих абонентів:
%2</translation>
    </message>
    <message>
        <source>Subscriber changes on %1: access denied</source>
        <translation>Зміни абонентів на %1: доступ заборонено</translation>
    </message>
    <message>
        <source>still &quot;retry&quot; after %1 attempts</source>
        <translation>досі «retry» після %1 спроб</translation>
    </message>
    <message>
        <source>refused (%1)</source>
        <translation>відхилено (%1)</translation>
    </message>
    <message>
        <source>refused (%1: %2)</source>
        <translation>відхилено (%1: %2)</translation>
    </message>
    <message>
        <source>an answer without a status</source>
        <translation>відповідь без статусу</translation>
    </message>
    <message>
        <source>an answer without a status (%1)</source>
        <translation>відповідь без статусу (%1)</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>немає відповіді</translation>
    </message>
    <message>
        <source>%1 (new): %2</source>
        <translation>%1 (новий): %2</translation>
    </message>
    <message>
        <source>The service did not store these subscribers:
%1</source>
        <translation>Сервер не зберіг цих абонентів:
%1</translation>
    </message>
    <message>
        <source>The service did not store these subscribers on %1:
%2</source>
        <translation>Сервер не зберіг цих абонентів на %1:
%2</translation>
    </message>
    <message>
        <source>Retry sends your changes again; Discard shows the service&apos;s list.</source>
        <translation>«Повторити» надішле ваші зміни ще раз; «Відкинути» покаже список із сервера.</translation>
    </message>
    <message>
        <source>the session had ended</source>
        <translation>сеанс завершився</translation>
    </message>
    <message>
        <source>%1: change sent, not confirmed</source>
        <translation>%1: зміну надіслано, не підтверджено</translation>
    </message>
    <message>
        <source>%1: change not sent</source>
        <translation>%1: зміну не надіслано</translation>
    </message>
    <message>
        <source>%1: deletion sent, not confirmed</source>
        <translation>%1: видалення надіслано, не підтверджено</translation>
    </message>
    <message>
        <source>%1: deletion not sent</source>
        <translation>%1: видалення не надіслано</translation>
    </message>
    <message>
        <source>%1: deletion not confirmed</source>
        <translation>%1: видалення не підтверджено</translation>
    </message>
    <message>
        <source>The service has not confirmed these subscriber changes on %1:
%2</source>
        <translation>Сервіс не підтвердив ці зміни абонентів на %1:
%2</translation>
    </message>
    <message>
        <source>A table of the gateway could not be loaded: %1.
The choice lists keep what they showed; press Reload to try again.</source>
        <translation>Не вдалося завантажити таблицю шлюзу: %1.
Списки вибору зберігають попередній вміст; натисніть «Оновити», щоб спробувати ще раз.</translation>
    </message>
    <message>
        <source>V5.2 interfaces</source>
        <translation>інтерфейси V5.2</translation>
    </message>
    <message>
        <source>dial plans</source>
        <translation>плани набору</translation>
    </message>
    <message>
        <source>The subscriber list could not be loaded.
The table shows the last list; press Reload to try again.</source>
        <translation>Не вдалося завантажити список абонентів.
Таблиця показує останній список; натисніть «Оновити», щоб спробувати ще раз.</translation>
    </message>
    <message>
        <source>The subscriber registrations could not be loaded.
The table shows the last registrations; press Reload to try again.</source>
        <translation>Не вдалося завантажити реєстрації абонентів.
Таблиця показує останні реєстрації; натисніть «Оновити», щоб спробувати ще раз.</translation>
    </message>
    <message>
        <source>The new subscriber could not be read back from the service.
The table shows it as it was sent; press Reload to try again.</source>
        <translation>Не вдалося зчитати нового абонента із сервісу.
Таблиця показує його таким, яким його надіслано; натисніть «Оновити», щоб спробувати ще раз.</translation>
    </message>
    <message>
        <source>The gateway could not be asked to read its subscribers again.</source>
        <translation>Не вдалося попросити шлюз ще раз прочитати абонентів.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: reading the subscribers from the gateway</source>
        <translation>&quot;%1&quot;: зчитування абонентів зі шлюзу</translation>
    </message>
    <message>
        <source>The new subscriber %1 on %2 could not be read back from the service; whether it was stored is not known</source>
        <translation>Не вдалося зчитати із сервісу нового абонента %1 на %2; чи його збережено, невідомо</translation>
    </message>
</context>
</TS>
