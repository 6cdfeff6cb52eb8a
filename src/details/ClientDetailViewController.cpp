/*
 * Connects the shared settings pane to a client: the base class shows and stores fields through
 * the small accessors here, while this class adds the menu of invoice templates. Setting a client
 * commits edits to the old one, then shows the new one. The template menu is rebuilt from the main
 * queue whenever the observed templates change, and a choice in it is written to the client at
 * once.
 */
#include "details/ClientDetailViewController.h"
#include "app/AppDelegate.h"
#include "controls/CurrencyTextField.h"
#include "controls/ElidingComboBox.h"
#include "controls/TemplatePopup.h"
#include "details/DetailsKeys.h"
#include "details/FormatRegionSection.h"
#include "model/Client.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>

namespace tessary {

ClientDetailViewController::ClientDetailViewController(QWidget* parent)
    : DetailSettingsPane(true, parent)
    , m_templatePopup(new ElidingComboBox)
    , m_templateModel(new QStandardItemModel(this))
{
    m_templatePopup->setObjectName(QStringLiteral("invoiceTemplatePopUpButton"));
    m_templatePopup->setModel(m_templateModel);
    addRow(QString(DetailsKeys::templateLabel), m_templatePopup);
    connect(m_templatePopup, &QComboBox::activated, this, &ClientDetailViewController::templatePopupAction);
    observeInvoiceTemplates();
}

ClientDetailViewController::~ClientDetailViewController() = default;

void ClientDetailViewController::setDetailObject(const std::shared_ptr<Client>& client)
{
    // Must come before m_client changes: the store functions write to m_client, so a pending edit
    // would otherwise land in the new client.
    commitPendingEdits();
    // Showing the same client again keeps its refusals.
    if (client != m_client)
        clearRefusals();
    m_client = client;
    // Null when the client is no longer alive, although m_client still holds it; the rate fields
    // are then given no client.
    const std::shared_ptr<Client> live = aliveOrNone(client);
    showStoredObject([this, &live] {
        hourlyRateTextField()->setClient(live);
        mileageRateTextField()->setClient(live);
    });
    if (live && live->name() == DetailsKeys::newClientName)
        selectNameOfNewClient();
}

void ClientDetailViewController::selectNameOfNewClient()
{
    // Queued, so the focus and selection are set after the current call has finished showing the
    // client.
    MainQueue::async(
        [this] {
            nameTextField()->setFocus(Qt::OtherFocusReason);
            nameTextField()->selectAll();
        },
        this);
}

std::shared_ptr<DateFormatObject> ClientDetailViewController::shownObject() const { return m_client; }
// This and the accessors after it use m_client unchecked, so they may be called only while a
// client is set. pictureRecord() is the exception and checks for itself.
QString ClientDetailViewController::storedName() const { return m_client->name(); }
void ClientDetailViewController::storeName(const QString& name) { m_client->setName(name); }
QString ClientDetailViewController::storedAddress() const { return m_client->address(); }
void ClientDetailViewController::storeAddress(const QString& address) { m_client->setAddress(address); }
std::shared_ptr<StoredImage> ClientDetailViewController::pictureRecord() const
{
    return BaseObject::isAlive(m_client) ? m_client->clientImage() : nullptr;
}
std::shared_ptr<InvoiceNumberFormatter> ClientDetailViewController::invoiceNumberFormat() const
{
    return m_client->invoiceNumberFormat();
}
int64_t ClientDetailViewController::storedDueDateValue() const { return m_client->invoiceDueDateValue(); }
void ClientDetailViewController::storeDueDateValue(int64_t value) { m_client->setInvoiceDueDateValue(value); }
int64_t ClientDetailViewController::storedDueDateUnitCode() const { return m_client->getInt(Client::F::invoiceDueDateUnit_data); }
void ClientDetailViewController::storeDueDateUnitCode(int64_t code) { m_client->setInt(Client::F::invoiceDueDateUnit_data, code); }

void ClientDetailViewController::observeImageRecords()
{
    observeRecord(pictureRecord(), m_pictureToken, [this] { updatePicture(); });
}

void ClientDetailViewController::objectChanged(const db::ObjectChange& change)
{
    // A new name goes straight from the change into its field. Any other property, or a name whose
    // new value is not a string, refreshes the whole pane.
    for (const db::PropertyChange& property : change.properties) {
        if (property.name == QLatin1StringView("name") && property.newValue.typeId() == QMetaType::QString)
            showText(nameTextField(), property.newValue.toString());
        else
            updateUI();
    }
}

void ClientDetailViewController::observeInvoiceTemplates()
{
    MainQueue::async(
        [this] {
            // Ends an earlier observation before the new one takes its place.
            m_invoiceTemplatesToken.invalidate();
            m_invoiceTemplatesToken = db::Database::defaultDatabase().objects<InvoiceTemplate>().observe(
                [pane = QPointer<ClientDetailViewController>(this)](const db::CollectionChange& change) {
                    // Errors are not reported: the menu keeps what it lists.
                    if (pane && change.kind != db::CollectionChange::Kind::Error)
                        pane->updateInvoiceTemplateMenu();
                });
        },
        this);
}

void ClientDetailViewController::updateInvoiceTemplateMenu()
{
    // Queued rather than done inside the database's notification, so the menu is rebuilt after
    // that callback has returned.
    MainQueue::async([this] { buildInvoiceTemplateMenu(); }, this);
}

void ClientDetailViewController::buildInvoiceTemplateMenu()
{
    AppDelegate* delegate = AppDelegate::shared();
    // Without the application delegate, or when fill() returns false, the current selection is
    // left alone.
    if (!delegate || !TemplatePopup::fill(m_templatePopup, m_templateModel, delegate->account()))
        return;
    selectInvoiceTemplateItem();
}

void ClientDetailViewController::selectInvoiceTemplateItem()
{
    std::shared_ptr<InvoiceTemplate> chosen =
        BaseObject::isAlive(m_client) ? aliveOrNone(m_client->defaultInvoiceTemplate()) : nullptr;
    // An empty id stands for no template: no live client, none set, or one that is no longer
    // alive.
    TemplatePopup::select(m_templatePopup, chosen ? chosen->id() : QString());
}

void ClientDetailViewController::templatePopupAction(int index)
{
    const QVariant id = m_templatePopup->itemData(index, Qt::UserRole);
    // Entries without a string id are not templates, and choosing one changes nothing.
    if (!BaseObject::isAlive(m_client) || id.typeId() != QMetaType::QString)
        return;
    // Looked up by id at the time of the choice, since the template may have been deleted after
    // the menu was built.
    const std::shared_ptr<InvoiceTemplate> chosen = aliveOrNone(InvoiceTemplate::objectWithID(id.toString()));
    if (!chosen)
        return;
    // The template is captured by reference, so this relies on writeNow() running the function
    // before it returns.
    writeNow([this, &chosen] { m_client->setDefaultInvoiceTemplate(chosen); });
}

} // namespace tessary
