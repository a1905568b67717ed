// The gateway page's exchange of its subscribers with the REST service:
// the load chain (V5.2 interfaces, dial plans, subscriber list), the
// registration refresh, the duplicate indexes, and the commit of deleted,
// changed and new subscribers one request at a time.

#include "gatewayform.h"
#include "clientlog.h"

#include "addsubscibers.h"
#include "c_rest.h"
#include "constants.h"
#include "gatewaydesc.h"
#include "gatewayreftables.h"
#include "jsonnumber.h"
#include "messageboxes.h"
#include "replystatus.h"
#include "servicetext.h"
#include "signin.h"
#include "sipsbscrb.h"
#include "sipsubscrib.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The used-port set of a V5.2 interface; only ids -1 to 15 have one
// (element id + 1).
QSet<qint32> *usedPorts(gatewayForm *page, qint32 interf)
{
    if (interf < -1 || interf >= gatewayForm::V52PortSets - 1)
        return nullptr;
    return &page->setv52Port[std::size_t(interf + 1)];
}

// Marks the record's number and V5.2 port as taken.
void noteInUse(gatewayForm *page, const sipSbscrb *record)
{
    page->setSubscribNum.insert(record->sub_number);
    if (QSet<qint32> *used = usedPorts(page, record->v52_interf))
        used->insert(record->v52_port);
}

// The page's own reference tables, made on first need and handed to the
// subscriber window.
GatewayRefTables &ownTables(gatewayForm *page)
{
    if (!page->sipSbsrData) {
        qCDebug(lcXolClient) << "sipSbsrData = NULL";
        page->sipSbsrData = new GatewayRefTables;
    }
    page->setSIPSubscribDATA(page->sipSbsrData);
    return *page->sipSbsrData;
}

// Fills a per-gateway map; the first element with an id wins.
// A reply that is no array (a refusal, an error object, a failed transfer)
// leaves the table as it is and returns false. An element whose id cannot
// be read is left out, told in one line per reply: 0 is a real id here,
// and the entry must not take its name.
bool fillFirstWins(GatewayRefTables::Table &table, const QByteArray &body, const QString &textKey,
                   const char *logText)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return false;
    table.clear();
    const QJsonArray array = doc.array();
    int noId = 0;
    for (const QJsonValue &value : array) {
        const QJsonObject element = value.toObject();
        const std::optional<int> readId = JsonNumber::toInt(element.value(QStringLiteral("id")));
        if (!readId) {
            ++noId;
            continue;
        }
        const qint32 id = *readId;
        if (table.contains(id))
            continue;
        const QString text = SubscrJson::text(element, textKey);
        table.insert(id, text);
        qCDebug(lcXolClient) << logText << id << text;
    }
    if (noId > 0)
        qWarning() << logText << noId << "element(s) without a readable id left out";
    return true;
}

QString statusOf(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("status")).toString();
}

// Runs a box without parent; false when the page went meanwhile. The text
// may carry what the service sent: it is shown as plain text.
bool messageBox(QObject *page, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QPointer<QObject> guard(page);
    showPlainTextBox(icon, title, text);
    return !guard.isNull();
}

// A box that tells the operator the outcome of their change to the
// subscribers (SignIn::tellOutcome): closed by the end of their sign-in
// before they answered it, `again` is told at their next one. False when
// the page went meanwhile.
bool outcomeBox(QObject *page, QMessageBox::Icon icon, const QString &title, const QString &text,
                const QString &again)
{
    QPointer<QObject> guard(page);
    SignIn::tellOutcome(icon, title, text, QMessageBox::Ok, nullptr, again);
    return !guard.isNull();
}

// Runs a critical box without parent; false when the page went meanwhile.
bool criticalBox(QObject *page, const QString &title, const QString &text)
{
    return messageBox(page, QMessageBox::Critical, title, text);
}

// A table of the gateway's own whose reply failed: it keeps what it had,
// and the operator is told while the window whose choice lists it fills is
// on screen. False when the page went while the box was open.
bool tableNotLoaded(gatewayForm *page, const QString &what)
{
    qWarning() << "the gateway's" << what << "were not loaded; the last ones are kept";
    SIPSubscrib *window = page->subscriberWindow();
    if (!window || !window->isVisible())
        return true;
    return criticalBox(page, gatewayForm::tr("Error"),
                       gatewayForm::tr("A table of the gateway could not be loaded: %1.\n"
                                       "The choice lists keep what they showed; press Reload to try again.")
                           .arg(what));
}

// Elements of a reply whose id is no positive whole number are left out,
// told in one line when the reply has been read.
class BadIds
{
public:
    explicit BadIds(const char *where) : m_where(where) {}
    ~BadIds()
    {
        if (m_count == 1)
            qWarning() << m_where << "left out an element without a valid phones_id:" << m_first;
        else if (m_count > 1)
            qWarning() << m_where << "left out" << m_count << "elements without a valid phones_id, the first:" << m_first;
    }
    BadIds(const BadIds &) = delete;
    BadIds &operator=(const BadIds &) = delete;
    // Takes the id as sent (never the whole element: it holds the SIP
    // password).
    void note(const QJsonValue &id)
    {
        if (m_count++ == 0)
            m_first = QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact))
                          .mid(1)
                          .chopped(1)
                          .left(200);
    }

private:
    const char *m_where;
    int m_count = 0;
    QString m_first;
};

bool isPlainNumber(const QString &text)
{
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

// --- records ------------------------------------------------------------------------------

sipSbscrb *gatewayForm::newSubscriber()
{
    m_subscrRecords.push_back(std::make_unique<sipSbscrb>());
    return m_subscrRecords.back().get();
}

void gatewayForm::freeSubscriber(sipSbscrb *record)
{
    const auto it = std::find_if(m_subscrRecords.begin(), m_subscrRecords.end(),
                                 [record](const std::unique_ptr<sipSbscrb> &r) { return r.get() == record; });
    if (it != m_subscrRecords.end())
        m_subscrRecords.erase(it);
}

void gatewayForm::freeSubscribers(const QSet<const sipSbscrb *> &records)
{
    if (records.isEmpty())
        return;
    m_subscrRecords.erase(std::remove_if(m_subscrRecords.begin(), m_subscrRecords.end(),
                                         [&records](const std::unique_ptr<sipSbscrb> &r) {
                                             return records.contains(r.get());
                                         }),
                          m_subscrRecords.end());
}

bool gatewayForm::ownsSubscriber(const sipSbscrb *record) const
{
    return record
           && std::any_of(m_subscrRecords.cbegin(), m_subscrRecords.cend(),
                          [record](const std::unique_ptr<sipSbscrb> &r) { return r.get() == record; });
}

ObjREST *gatewayForm::subscrRequest(const QString &path, const QString &key,
                                    void (gatewayForm::*handler)(ObjREST *), sipSbscrb *record)
{
    if (m_removed || !m_rest)
        return nullptr;
    QString url = path.arg(device_id);
    if (!key.isEmpty())
        url += QLatin1Char('/') + key;
    ObjREST *request = ObjREST::create(this, url, handler);
    request->usrPtr = record;
    return request;
}

void gatewayForm::insertSubscrIndex(sipSbscrb *record, bool addMode)
{
    if (!record)
        return;
    SIPSubscrib *window = m_subscrib;
    if (!addMode || !window) {
        indexSubscriber(record, window && window->listSubscr.contains(record));
        return;
    }
    noteInUse(this, record);
    record->row = window->addColumnSIPSubscrib(record);
    window->addFormSIPSubscrib(record);
    window->listSubscr.append(record);
}

void gatewayForm::indexSubscriber(sipSbscrb *record, bool listed)
{
    noteInUse(this, record);
    SIPSubscrib *window = m_subscrib;
    if (!window)
        return;
    record->row = window->addColumnSIPSubscrib(record);
    if (!listed)
        window->listSubscr.append(record);
}

void gatewayForm::shiftSubscrRows(int row)
{
    if (!m_subscrib)
        return;
    for (sipSbscrb *record : qAsConst(m_subscrib->listSubscr)) {
        if (record->row > row)
            --record->row;
    }
}

// --- load chain -----------------------------------------------------------------------------

void gatewayForm::sltSIPSubscrReload()
{
    qCDebug(lcXolClient) << "sltSIPSubscrReload";
    // The list is loaded into the window: it is needed now.
    if (SIPSubscrib *window = ensureSubscriberWindow())
        window->enableControl(false);
    sendGet(Rest::PathGwV52Interface, &gatewayForm::getRESTv52interf);
}

void gatewayForm::getRESTv52interf(ObjREST *request)
{
    qCDebug(lcXolClient) << "getRESTv52interf";
    if (!fillFirstWins(ownTables(this).v52Interfaces, request->body, QStringLiteral("interf"), "v52_interf.insert:")
        && !tableNotLoaded(this, tr("V5.2 interfaces")))
        return;
    sendGet(Rest::PathGwDialPlan, &gatewayForm::getRESTdialplans);
}

void gatewayForm::getRESTdialplans(ObjREST *request)
{
    qCDebug(lcXolClient) << "getRESTdialplans";
    if (!fillFirstWins(ownTables(this).dialPlans, request->body, QStringLiteral("own_dialp"), "insert")
        && !tableNotLoaded(this, tr("dial plans")))
        return;
    sendGet(Rest::PathGwSubscrib, &gatewayForm::getRESTsubscrib);
}

bool gatewayForm::handleListStatus(const QJsonObject &reply)
{
    const QString status = statusOf(reply);
    if (status == QLatin1String("retry")) {
        QTimer::singleShot(m_delays.subscrRetryMs, this,
                           [this] { sendGet(Rest::PathGwSubscrib, &gatewayForm::getRESTsubscrib); });
        return true;
    }
    if (status == QLatin1String("deny")) {
        qCDebug(lcXolClient) << "ERROR" << reply.value(QStringLiteral("error")).toString();
        if (!criticalBox(this, tr("Error"),
                         tr("Access deny! %1").arg(reply.value(QStringLiteral("user")).toString())))
            return true;
        if (m_subscrib)
            m_subscrib->close();
        return true;
    }
    return false;
}

void gatewayForm::getRESTsubscrib(ObjREST *request)
{
    qCDebug(lcXolClient) << "gatewayForm::" << "getRESTsubscrib";
    const QJsonDocument document = QJsonDocument::fromJson(request->body);
    if (handleListStatus(document.object()))
        return;

    SIPSubscrib *window = m_subscrib;
    if (!window) {
        qCDebug(lcXolClient) << "getRESTsubscrib" << "no subscriber window";
        return;
    }
    if (!document.isArray()) {
        // No list at all (a failed request): the table stays as it was, but
        // the dialog gets this load's choice lists all the same.
        qCDebug(lcXolClient) << "getRESTsubscrib" << "NO data!";
        window->setAddFormData();
        window->fillAllCombo();
        window->enableControl(true);
        // On screen, the kept table would pass for the service's list.
        if (window->isVisible())
            criticalBox(this, tr("Error"), tr("The subscriber list could not be loaded.\n"
                                              "The table shows the last list; press Reload to try again."));
        return;
    }
    // An empty list is the list of a gateway without subscribers: the
    // table shows it like any other, and the dialog gets its lists for the
    // first Add.
    const QJsonArray array = document.array();
    if (array.isEmpty())
        qCDebug(lcXolClient) << "getRESTsubscrib" << "NO data!";

    qint64 phIdLast = 0;
    bool goLast = false;
    {
        // The rows are filled and placed as one change of the table.
        const SIPSubscrib::Batch batch(window);
        window->clearSIPSubscrib();
        window->setflgLoad(false);
        for (QSet<qint32> &ports : setv52Port)
            ports.clear();
        setSubscribNum.clear();
        if (desc && !array.isEmpty())
            desc->subs_open = 1;
        goLast = window->getFlgLast(&phIdLast);
        // A record this list no longer names keeps no table row: its old row
        // now shows another subscriber.
        for (sipSbscrb *record : qAsConst(window->listSubscr))
            record->row = -1;

        // Every record found by the first of the list with its id, as
        // findSubscrPhId() would, a new one included.
        QHash<qint64, sipSbscrb *> byPhId = window->recordsByPhId();
        QSet<const sipSbscrb *> named;
        named.reserve(array.size());
        // One row per element, in the reply's order, made at once.
        QVector<sipSbscrb *> rows;
        rows.reserve(array.size());
        BadIds bad("getRESTsubscrib");
        for (const QJsonValue &value : array) {
            const QJsonObject element = value.toObject();
            const qint64 id = SubscrJson::id(element, QStringLiteral("phones_id"));
            if (id == 0) {
                bad.note(value.isObject() ? element.value(QStringLiteral("phones_id")) : value);
                continue;
            }
            sipSbscrb *record = byPhId.value(id);
            if (!record) {
                record = newSubscriber();
                record->device_id = device_id;
                record->phones_id = id;
                byPhId.insert(id, record);
                window->listSubscr.append(record);
            }
            record->fillFromJson(element);
            noteInUse(this, record);
            rows.append(record);
            named.insert(record);
        }
        window->addSubscriberRows(rows);
        dropStaleSubscribers(named);
    }

    window->resize_table();
    window->setAddFormData();
    window->fillAllCombo();
    window->resizeFilter();
    window->listChgKey.clear();
    window->listPhId.clear();
    window->setflgLoad(true);
    window->flgAdd = false;
    window->enableControl(true);
    window->resortTable();
    if (goLast)
        window->gotoLastRow();
    else
        window->gotoRow();
}

void gatewayForm::dropStaleSubscribers(const QSet<const sipSbscrb *> &named)
{
    SIPSubscrib *window = m_subscrib;
    if (!window)
        return;
    // A subscriber the list no longer names is gone from the service (or,
    // with phones_id 0, was stored there under a new id): it neither blocks
    // a number or port in the dialog's checks nor keeps a place. The one the
    // dialog has open stays until the operator ends it.
    const sipSbscrb *open = window->addDialog()->currentSubscriber();
    QList<sipSbscrb *> kept;
    kept.reserve(window->listSubscr.size());
    QSet<const sipSbscrb *> stale;
    for (sipSbscrb *record : qAsConst(window->listSubscr)) {
        if (named.contains(record) || record == open)
            kept.append(record);
        else
            stale.insert(record);
    }
    if (stale.isEmpty())
        return;
    window->listSubscr = kept;
    freeSubscribers(stale);
}

void gatewayForm::getRESTsubscribOne(ObjREST *request)
{
    qCDebug(lcXolClient) << "gatewayForm::" << "getRESTsubscribOne";
    const QJsonDocument document = QJsonDocument::fromJson(request->body);
    if (handleListStatus(document.object()))
        return;
    SIPSubscrib *window = m_subscrib;
    if (!window)
        return;
    if (!document.isArray()) {
        // The row stays as it was sent; on screen it would pass for what
        // the service stored.
        qCDebug(lcXolClient) << "getRESTsubscribOne" << "nothing read back";
        // The outcome of the operator's own add: the service answered it
        // "wait", and what it stored is not known. Asked for by its number
        // (readBackNew), the last part of the path.
        if (window->isVisible())
            outcomeBox(this, QMessageBox::Critical, tr("Error"),
                       tr("The new subscriber could not be read back from the service.\n"
                          "The table shows it as it was sent; press Reload to try again."),
                       tr("The new subscriber %1 on %2 could not be read back from the service; "
                          "whether it was stored is not known")
                           .arg(request->path().section(QLatin1Char('/'), -1), ServiceText::bounded(deviceName())));
        return;
    }
    // The subscriber that was sent, as long as it still waits for its id.
    auto *posted = static_cast<sipSbscrb *>(request->usrPtr);
    if (!ownsSubscriber(posted) || !window->listSubscr.contains(posted) || posted->phones_id != 0)
        posted = nullptr;

    const QJsonArray array = document.array();
    const SIPSubscrib::Batch batch(window);
    QHash<qint64, sipSbscrb *> byPhId = window->recordsByPhId();
    // The first row showing each record, as rowOfSubscr() finds it.
    QHash<quint64, int> rows;
    bool rowsMade = false;
    BadIds bad("getRESTsubscribOne");
    for (const QJsonValue &value : array) {
        const QJsonObject element = value.toObject();
        const qint64 id = SubscrJson::id(element, QStringLiteral("phones_id"));
        if (id == 0) {
            bad.note(value.isObject() ? element.value(QStringLiteral("phones_id")) : value);
            continue;
        }
        sipSbscrb *record = byPhId.value(id);
        if (!record && posted && posted->sub_number == SubscrJson::text(element, QStringLiteral("sub_number"))) {
            record = posted;
            posted = nullptr;
        }
        if (!rowsMade) {
            rows = window->rowsByKey();
            rowsMade = true;
        }
        if (!record) {
            record = newSubscriber();
            record->device_id = device_id;
            record->fillFromJson(element);
            indexSubscriber(record, false);
            if (!byPhId.contains(record->phones_id))
                byPhId.insert(record->phones_id, record);
            rows.insert(record->key, record->row);
            continue;
        }
        record->fillFromJson(element);
        noteInUse(this, record);
        const int row = rows.value(record->key, -1);
        if (row >= 0) {
            record->row = row;
            window->showSubscrRow(row, record);
        } else {
            record->row = window->addColumnSIPSubscrib(record);
            rows.insert(record->key, record->row);
        }
    }
    window->resortTable();
}

// --- registrations ----------------------------------------------------------------------------

void gatewayForm::sltSIPSubscrReg()
{
    qCDebug(lcXolClient) << "sltSIPSubscrReg";
    sendGet(Rest::PathGwSubscribReg, &gatewayForm::getRESTsubscribReg);
}

void gatewayForm::getRESTsubscribReg(ObjREST *request)
{
    qCDebug(lcXolClient) << "gatewayForm::" << "getRESTsubscribReg";
    const QJsonDocument document = QJsonDocument::fromJson(request->body);
    SIPSubscrib *window = m_subscrib;
    if (!document.isArray()) {
        // No list at all (a refusal, an error object, a failed transfer):
        // the ticks stay as they were.
        qCDebug(lcXolClient) << "getRESTsubscribReg" << "no registrations read";
        if (!window)
            return;
        window->enableControl(true);
        // On screen, the kept ticks would pass for the gateway's registrations.
        if (window->isVisible())
            criticalBox(this, tr("Error"), tr("The subscriber registrations could not be loaded.\n"
                                              "The table shows the last registrations; press Reload to try again."));
        return;
    }
    const QJsonArray array = document.array();
    if (array.isEmpty()) {
        qCDebug(lcXolClient) << "getRESTsubscribReg" << "NO data!";
        if (window)
            window->enableControl(true);
        return;
    }
    if (!window)
        return;
    const SIPSubscrib::Batch batch(window);
    const QHash<qint64, sipSbscrb *> byPhId = window->recordsByPhId();
    // Ids the window does not hold are reported once per reply.
    int unknownIds = 0;
    qint64 firstUnknownId = 0;
    int unreadStates = 0;
    for (const QJsonValue &value : array) {
        const QJsonObject element = value.toObject();
        const qint64 id = SubscrJson::id(element, QStringLiteral("ph_id"));
        // No valid id names no subscriber (a new one has none yet).
        sipSbscrb *record = id > 0 ? byPhId.value(id) : nullptr;
        if (!record) {
            if (unknownIds++ == 0)
                firstUnknownId = id;
            continue;
        }
        // A state that cannot be read says nothing about the subscriber:
        // its row keeps what the last readable state showed, rather than
        // "not registered".
        const std::optional<qint64> reg = JsonNumber::whole(element.value(QStringLiteral("reg")),
                                                            std::numeric_limits<qint64>::min(),
                                                            std::numeric_limits<qint64>::max());
        if (!reg) {
            ++unreadStates;
            continue;
        }
        record->reg = *reg == 1;
        record->reg_ip = SubscrJson::text(element, QStringLiteral("reg_ip"));
        window->ChangeRegSIPSubscrib(record);
    }
    if (unreadStates > 0)
        qWarning() << "getRESTsubscribReg" << unreadStates
                   << "registration state(s) that could not be read; their rows keep the last state";
    if (unknownIds == 1) {
        qCDebug(lcXolClient) << "subsciber add not found phone_id:" << firstUnknownId << "dev_id:" << device_id;
    } else if (unknownIds > 1) {
        qCDebug(lcXolClient) << "subsciber add not found phone_id:" << firstUnknownId << "dev_id:" << device_id
                             << "and" << unknownIds - 1 << "more ids of this reply";
    }
    window->applyFilter();
    window->resortTable();
}

// --- add and delete -----------------------------------------------------------------------------

void gatewayForm::sltSIPSubscrbAdd(int row)
{
    qCDebug(lcXolClient) << "sltSIPSubscrbAdd" << row;
    SIPSubscrib *window = m_subscrib;
    if (!window)
        return;
    const sipSbscrb *model = window->searchSubscrib(row);
    sipSbscrb *record = newSubscriber();
    if (model) {
        // The next free number after the template's, as wide as it.
        const QString &modelNumber = model->sub_number;
        bool ok = false;
        qint64 n = modelNumber.toLongLong(&ok, 10);
        if (!ok || n < 0 || n > std::numeric_limits<qint64>::max() / 2)
            n = 0;
        QString number;
        for (qint64 candidate = n + 1;; ++candidate) {
            number = QString::number(candidate).rightJustified(modelNumber.size(), QLatin1Char('0'));
            if (!setSubscribNum.contains(number))
                break;
        }
        qCDebug(lcXolClient) << "setSubscribNum.insert" << number;
        setSubscribNum.insert(number);
        record->sub_number = number;

        record->dialplan = model->dialplan;
        record->binded_ip = model->binded_ip;
        record->sip_port = model->sip_port;
        record->v52_interf = model->v52_interf;

        // The next free port of the template's interface, in 0 to 32767.
        QSet<qint32> *used = usedPorts(this, model->v52_interf);
        quint32 port = quint32(model->v52_port);
        for (int tried = 0; tried < 0x10000; ++tried) {
            port = (port + 1) & 0x7fff;
            if (!used || !used->contains(qint32(port)))
                break;
        }
        qCDebug(lcXolClient) << "setv52Port.insert" << port;
        if (used)
            used->insert(qint32(port));
        record->v52_port = qint32(port);

        record->v52_cid = model->v52_cid;
        record->sip_name = copySipPassName ? number : QString();
        record->sip_pass = copySipPassName ? number : QString();
        record->dtmf_mode = model->dtmf_mode;
        record->dtmf_payl = model->dtmf_payl;
        record->fax_mode = model->fax_mode;
        record->voice_codec = model->voice_codec;
    }
    insertSubscrIndex(record, true);
    window->setToRow(record->row);
    window->setflgLoad(true);
}

void gatewayForm::sltSIPSubscrbDel()
{
    qCDebug(lcXolClient) << "sltSIPSubscrbDel";
    SIPSubscrib *window = m_subscrib;
    if (!window)
        return;
    sipSbscrb *record = nullptr;
    while (window->getDelete(&record)) {
        if (!record)
            continue;       // gone from the list since it was chosen
        setSubscribNum.remove(record->sub_number);
        if (QSet<qint32> *used = usedPorts(this, record->v52_interf))
            used->remove(record->v52_port);
        const int row = window->rowOfSubscr(record);
        if (row >= 0) {
            record->row = row;
            window->delRowTable(record);
            shiftSubscrRows(row);
        }
        window->listSubscr.removeAll(record);
        if (record->phones_id > 0)
            listDelSubscr.append(record);
        else
            freeSubscriber(record);     // never reached the service: nothing to send
    }
    window->flgAdd = false;
}

// --- commit -------------------------------------------------------------------------------------

QJsonDocument gatewayForm::prepJSONSubscrib(const sipSbscrb *record, bool last) const
{
    QJsonObject body;
    body.insert(QStringLiteral("device_id"), device_id);
    body.insert(QStringLiteral("phones_id"), record->phones_id);
    body.insert(QStringLiteral("sub_number"), record->sub_number);
    // dialplan, sip_port, v52_interf, v52_port, v52_cid and dtmf_payl; a
    // value the client could not read goes back as the service sent it.
    record->writeNumbers(&body);
    body.insert(QStringLiteral("binded_ip"), record->binded_ip);
    body.insert(QStringLiteral("sip_name"), record->sip_name);
    body.insert(QStringLiteral("sip_pass"), record->sip_pass);
    body.insert(QStringLiteral("dtmf_mode"), record->dtmf_mode);
    body.insert(QStringLiteral("fax_mode"), record->fax_mode);
    body.insert(QStringLiteral("voice_codec"), record->voice_codec);
    body.insert(QStringLiteral("gateway_IP"), desc ? desc->ip.toString() : QString());
    body.insert(QStringLiteral("nosave"), !last);

    QJsonObject logged = body;
    logged.remove(QStringLiteral("sip_pass"));
    qCDebug(lcXolClient) << "prepJSONSubscrib" << logged;
    return QJsonDocument(body);
}

void gatewayForm::sltSIPSubscrbChg()
{
    qCDebug(lcXolClient) << "sltSIPSubscrbChg";
    // Deletions first, one at a time.
    if (!listDelSubscr.isEmpty()) {
        if (!flgDelReady)
            return;
        sipSbscrb *record = listDelSubscr.takeFirst();
        const QString &path = listDelSubscr.isEmpty() ? Rest::PathGwSaveSubscrib : Rest::PathGwSubscrib;
        flgDelReady = false;
        m_delCommit = true;
        if (ObjREST *request = subscrRequest(path, QString::number(record->phones_id),
                                             &gatewayForm::delRESTSubscrib, record)) {
            m_delOut = record;
            // The end of the session leaves its fate as unknown to the
            // window as no answer does.
            request->setFailHandler(&gatewayForm::failRESTdelSubscrib);
            request->setExpiredHandler(&gatewayForm::failRESTdelSubscrib);
            m_rest->delt(request);
        }
        return;
    }
    // The last deletion is still unanswered: its reply goes on from here.
    if (!flgDelReady)
        return;

    SIPSubscrib *window = m_subscrib;
    if (!window)
        return;
    const bool deletions = m_delCommit || window->flgDel;
    m_delCommit = false;
    window->listPhId.clear();
    window->flgDel = false;

    sipSbscrb *record = nullptr;
    bool last = false;
    bool sent = false;
    bool skippedLast = false;
    while (!sent && window->getChange(&record, &last)) {
        if (!record) {
            skippedLast = last;     // left the list meanwhile: nothing to send
            continue;
        }
        noteInUse(this, record);
        sendChange(*record, last, 0);
        if (last) {
            window->setflgLoad(false);
            scheduleCommitReload();
        }
        sent = true;        // one request per step
    }
    // A commit that ends without a change to send (deletions alone, or the
    // last changed subscriber gone) still ends with the service's list, and
    // the window usable again once it has arrived.
    if (!sent && (deletions || skippedLast)) {
        window->setflgLoad(false);
        sltSIPSubscrReload();
    }
    QPointer<gatewayForm> self(this);
    if (deletions)
        reportNotDeleted();
    if (!self || sent || commitUnderWay())
        return;
    // Nothing is left to send or to wait for: the commit is over.
    if (!m_notStored.isEmpty()) {
        reportNotStored();
    } else if (m_reloadWhenDone) {
        m_reloadWhenDone = false;
        sltSIPSubscrReload();
    }
}

bool gatewayForm::commitUnderWay() const
{
    return !m_writesOut.isEmpty() || !listDelSubscr.isEmpty() || !flgDelReady
           || (m_subscrib && !m_subscrib->listChgKey.isEmpty());
}

void gatewayForm::scheduleCommitReload()
{
    // One reload ends a commit; a commit sent again starts it anew.
    if (!m_commitReload) {
        m_commitReload = new QTimer(this);
        m_commitReload->setSingleShot(true);
        connect(m_commitReload, &QTimer::timeout, this, &gatewayForm::reloadAfterCommit);
    }
    m_commitReload->start(m_delays.subscrReloadMs);
}

void gatewayForm::reloadAfterCommit()
{
    // A reload now would show the old values of a change whose answer is
    // still awaited; the end of the commit reloads instead.
    if (commitUnderWay() || !m_notStored.isEmpty()) {
        m_reloadWhenDone = true;
        return;
    }
    sltSIPSubscrReload();
}

void gatewayForm::sendChange(const sipSbscrb &values, bool last, int resends)
{
    const bool isNew = values.phones_id == 0;
    sipSbscrb *record = m_subscrib ? m_subscrib->findSubscrKey(values.key) : nullptr;
    ObjREST *request =
        isNew ? subscrRequest(Rest::PathGwSubscrib, QString(), &gatewayForm::postRESTSubscrib, record)
              : subscrRequest(Rest::PathGwSubscrib, QString::number(values.phones_id), &gatewayForm::putRESTSubscrib,
                              record);
    if (!request)
        return;
    request->number = ++m_nextWrite;
    request->setFailHandler(&gatewayForm::failRESTputSubscrib);
    // The login had ended: the service stored nothing; the commit goes on
    // (or the page goes with the tree reload) and tells what was not stored.
    request->expiredHandler = request->handler;
    m_writesOut.insert(request->number, SentChange{values, last, resends});
    const QJsonDocument body = prepJSONSubscrib(&values, last);
    if (isNew)
        m_rest->post(request, body);
    else
        m_rest->put(request, body);
}

void gatewayForm::changeAnswered(ObjREST *request)
{
    const auto it = m_writesOut.find(request->number);
    if (it == m_writesOut.end())
        return;     // no longer awaited
    const SentChange sent = it.value();
    const bool isNew = sent.values.phones_id == 0;
    const char *name = isNew ? "postRESTSubscrib" : "putRESTSubscrib";
    const ReplyStatus::Reply reply = ReplyStatus::classify(request->body);
    const QString error = reply.object.value(QStringLiteral("error")).toString();

    if (reply.is("retry") && sent.resends < SubscrResends) {
        // Sent again as it was; it stays under way meanwhile.
        qCDebug(lcXolClient) << name << "retry" << sent.resends + 1;
        const int number = request->number;
        QTimer::singleShot(m_delays.subscrStepMs, this, [this, number] {
            const auto waiting = m_writesOut.find(number);
            if (waiting == m_writesOut.end())
                return;
            const SentChange again = waiting.value();
            m_writesOut.erase(waiting);
            sendChange(again.values, again.last, again.resends + 1);
        });
        return;
    }
    m_writesOut.erase(it);
    if (reply.ok()) {
        qCDebug(lcXolClient) << name << "ok";
    } else if (isNew && reply.is("wait")) {
        readBackNew(request);
    } else if (reply.denied() || (isNew && error == QLatin1String("denied"))) {
        refuseSubscrCommit();
        return;
    } else {
        QString reason;
        if (reply.sessionEnded())
            reason = tr("the session had ended");
        else if (reply.is("retry"))
            reason = tr("still \"retry\" after %1 attempts").arg(SubscrResends + 1);
        else if (reply.outcome == ReplyStatus::Outcome::Refused)
            reason = error.isEmpty() ? tr("refused (%1)").arg(ServiceText::bounded(reply.word, 80))
                                     : tr("refused (%1: %2)")
                                           .arg(ServiceText::bounded(reply.word, 80), ServiceText::bounded(error, 80));
        else if (reply.outcome == ReplyStatus::Outcome::Malformed)
            reason = error.isEmpty() ? tr("an answer without a status")
                                     : tr("an answer without a status (%1)").arg(ServiceText::bounded(error, 80));
        else
            reason = tr("no answer");
        if (isNew)
            qWarning() << "ERROR" << error;
        changeNotStored(sent, reason);
    }
    QTimer::singleShot(m_delays.subscrStepMs, this, &gatewayForm::sltSIPSubscrbChg);
}

void gatewayForm::changeNotStored(const SentChange &sent, const QString &reason)
{
    qWarning() << "subscriber change not stored:" << ServiceText::logged(sent.values.sub_number)
               << "phones_id:" << sent.values.phones_id << reason;
    m_notStored.append(NotStored{sent.values, reason});
}

void gatewayForm::reportNotStored()
{
    const QList<NotStored> failed = m_notStored;
    m_notStored.clear();
    m_reloadWhenDone = false;
    QStringList lines;
    for (const NotStored &n : failed) {
        const QString number = ServiceText::bounded(n.values.sub_number, 40);
        lines << (n.values.phones_id == 0 ? tr("%1 (new): %2").arg(number, n.reason)
                                          : QStringLiteral("%1: %2").arg(number, n.reason));
    }
    // The edits are kept: sent again as the operator made them, or
    // dropped for the service's list.
    const bool resendable = !m_subscrib.isNull();
    QString text = tr("The service did not store these subscribers:\n%1").arg(lines.join(QLatin1Char('\n')));
    if (resendable)
        text += QLatin1String("\n\n") + tr("Retry sends your changes again; Discard shows the service's list.");
    // Closed by the end of the sign-in, the box is told again as what it
    // reports: the lines are no longer the page's to tell as it goes.
    const QString again = tr("The service did not store these subscribers on %1:\n%2")
                              .arg(ServiceText::bounded(deviceName()), lines.join(QLatin1Char('\n')));
    QPointer<gatewayForm> self(this);
    const SignIn::Hold signIn = SignIn::hold();
    const QMessageBox::StandardButton answer =
        SignIn::tellOutcome(QMessageBox::Critical, QObject::tr("Error"), text,
                            resendable ? QMessageBox::Retry | QMessageBox::Discard : QMessageBox::Ok, nullptr, again);
    if (!self || signIn.ended())
        return;
    if (resendable && answer == QMessageBox::Retry) {
        resendNotStored(failed);
        return;
    }
    if (m_commitReload)
        m_commitReload->stop();
    sltSIPSubscrReload();
}

void gatewayForm::resendNotStored(const QList<NotStored> &failed)
{
    SIPSubscrib *window = ensureSubscriberWindow();
    if (!window)
        return;
    {
        const SIPSubscrib::Batch batch(window);
        for (const NotStored &n : failed) {
            // The record may have been read again, or (a new one) dropped
            // by a reload since: it takes the operator's values again.
            sipSbscrb *record = window->findSubscrKey(n.values.key);
            if (!record && n.values.phones_id > 0)
                record = window->findSubscrPhId(n.values.phones_id);
            const bool made = !record;
            if (made)
                record = newSubscriber();
            const quint64 key = record->key;
            *record = n.values;
            record->key = key;
            if (made) {
                indexSubscriber(record, false);
            } else {
                noteInUse(this, record);
                const int row = window->rowOfSubscr(record);
                if (row >= 0) {
                    record->row = row;
                    window->showSubscrRow(row, record);
                } else {
                    record->row = window->addColumnSIPSubscrib(record);
                }
            }
            window->listChgKey.append(record->key);
        }
    }
    window->enableControl(false);
    sltSIPSubscrbChg();
}

QStringList gatewayForm::unsentSubscriberWork() const
{
    QStringList lines;
    auto numberOf = [](const sipSbscrb &r) { return ServiceText::bounded(r.sub_number, 40); };
    for (const SentChange &s : m_writesOut)
        lines << tr("%1: change sent, not confirmed").arg(numberOf(s.values));
    for (const NotStored &n : m_notStored)
        lines << QStringLiteral("%1: %2").arg(numberOf(n.values), n.reason);
    if (m_subscrib) {
        for (quint64 key : qAsConst(m_subscrib->listChgKey)) {
            if (const sipSbscrb *record = m_subscrib->findSubscrKey(key))
                lines << tr("%1: change not sent").arg(numberOf(*record));
        }
    }
    if (!flgDelReady && ownsSubscriber(m_delOut))
        lines << tr("%1: deletion sent, not confirmed").arg(numberOf(*m_delOut));
    for (const sipSbscrb *record : listDelSubscr)
        lines << tr("%1: deletion not sent").arg(numberOf(*record));
    for (const QString &number : m_notDeleted)
        lines << tr("%1: deletion not confirmed").arg(ServiceText::bounded(number, 40));
    return lines;
}

void gatewayForm::delRESTSubscrib(ObjREST *request)
{
    qCDebug(lcXolClient) << "delRESTSubscrib";
    m_delOut = nullptr;
    const ReplyStatus::Reply reply = ReplyStatus::classify(request->body);
    // Only "ok" deletes; a refusal of access stops the commit; any other
    // answer leaves the subscriber on the service, which is told when the
    // deletions are through.
    if (!reply.ok() && !reply.denied())
        noteNotDeleted(request);
    releaseDeleted(request);
    if (reply.ok()) {
        flgDelReady = true;
        if (reply.object.value(QStringLiteral("last")).toString() == QLatin1String("yes") && m_subscrib) {
            m_subscrib->flgDel = false;
            m_subscrib->setflgLoad(true);
        }
        QTimer::singleShot(m_delays.subscrStepMs, this, &gatewayForm::sltSIPSubscrbChg);
    } else if (reply.denied()) {
        qCDebug(lcXolClient) << "Error delete subscr";
        refuseSubscrCommit();
    } else {
        qCDebug(lcXolClient) << (reply.is("retry") ? "Wait delete subscr" : "Error delete subscr");
        flgDelReady = true;
        QTimer::singleShot(m_delays.subscrStepMs, this, &gatewayForm::sltSIPSubscrbChg);
    }
}

void gatewayForm::noteNotDeleted(const ObjREST *request)
{
    const auto *record = static_cast<const sipSbscrb *>(request->usrPtr);
    if (ownsSubscriber(record))
        m_notDeleted << record->sub_number;
}

void gatewayForm::reportNotDeleted()
{
    if (m_notDeleted.isEmpty())
        return;
    const QString numbers = m_notDeleted.join(QStringLiteral(", "));
    m_notDeleted.clear();
    outcomeBox(this, QMessageBox::Warning, tr("Warning"),
               tr("The gateway did not confirm the deletion of these subscribers:\n%1\n"
                  "The list is read again from the service.")
                   .arg(numbers),
               tr("The gateway did not confirm the deletion of these subscribers on %1:\n%2")
                   .arg(ServiceText::bounded(deviceName()), numbers));
}

void gatewayForm::releaseDeleted(ObjREST *request)
{
    // The record left the table and the queue when its deletion was sent;
    // whatever the answer, nothing refers to it any more (a reload makes a
    // new record if the service still has the subscriber).
    auto *record = static_cast<sipSbscrb *>(request->usrPtr);
    if (!ownsSubscriber(record))
        return;
    if (m_subscrib)
        m_subscrib->listSubscr.removeAll(record);
    listDelSubscr.removeAll(record);
    freeSubscriber(record);
}

void gatewayForm::failRESTdelSubscrib(ObjREST *request)
{
    // Without an answer the deletion's fate is unknown; the commit goes on
    // (the next reload shows the service's state) instead of stalling.
    qCDebug(lcXolClient) << "delRESTSubscrib" << "no reply";
    m_delOut = nullptr;
    noteNotDeleted(request);
    releaseDeleted(request);
    flgDelReady = true;
    QTimer::singleShot(m_delays.subscrStepMs, this, &gatewayForm::sltSIPSubscrbChg);
}

void gatewayForm::putRESTSubscrib(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTSubscrib";
    changeAnswered(request);
}

void gatewayForm::postRESTSubscrib(ObjREST *request)
{
    qCDebug(lcXolClient) << "postRESTSubscrib";
    changeAnswered(request);
}

void gatewayForm::failRESTputSubscrib(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTSubscrib" << "no reply";
    request->body.clear();
    changeAnswered(request);
}

void gatewayForm::readBackNew(ObjREST *request)
{
    // Read the new subscriber back; its reply is handled as a list.
    auto *record = static_cast<sipSbscrb *>(request->usrPtr);
    if (!ownsSubscriber(record))
        record = nullptr;
    const QString number = record && isPlainNumber(record->sub_number) ? record->sub_number : QString();
    // Without a number to ask for, the whole list is read.
    ObjREST *get = number.isEmpty()
                       ? subscrRequest(Rest::PathGwSubscrib, QString(), &gatewayForm::getRESTsubscrib, nullptr)
                       : subscrRequest(Rest::PathGwSubscrib, number, &gatewayForm::getRESTsubscribOne, record);
    if (get)
        m_rest->get(get);
}

void gatewayForm::refuseSubscrCommit()
{
    flgDelReady = true;
    // The reload below shows what was and was not deleted.
    m_delCommit = false;
    m_notDeleted.clear();
    // Nothing queued may leave while the box is up.
    for (sipSbscrb *record : qAsConst(listDelSubscr))
        freeSubscriber(record);
    listDelSubscr.clear();
    if (m_subscrib) {
        m_subscrib->flgDel = false;
        m_subscrib->listChgKey.clear();
        m_subscrib->listPhId.clear();
    }
    if (!outcomeBox(this, QMessageBox::Critical, QObject::tr("Error"), tr("Access denied"),
                    tr("Subscriber changes on %1: access denied").arg(ServiceText::bounded(deviceName()))))
        return;
    if (!m_notStored.isEmpty()) {
        // Changes of this commit that failed before the refusal.
        reportNotStored();
        return;
    }
    scheduleCommitReload();
}
