#pragma once
#include <memory>

class QWidget;

namespace tessary {

class BaseObject;
class Client;
class ClientListViewController;
class Job;

// What the sidebar needs of the create-invoice sheet, whose scene the invoicing views register.
class CreateInvoiceSheet {
public:
    virtual ~CreateInvoiceSheet() = default;

    virtual QWidget* sheetWidget() = 0;
    virtual void setJob(const std::shared_ptr<Job>& job) = 0;
    virtual void setClient(const std::shared_ptr<Client>& client) = 0;
    virtual void setClientListController(ClientListViewController* controller) = 0;
    // A job or job folder with a client, or a client: the sheet takes it and stores its scope.
    virtual void configure(const std::shared_ptr<BaseObject>& object) = 0;
    virtual void jobDidChange() = 0;
    virtual void reloadTemplates() = 0;
    virtual void updateSheet() = 0;
    virtual void collectJobs() = 0;
};

} // namespace tessary
