#pragma once
#include <QString>
#include <memory>

class QComboBox;
class QStandardItemModel;

namespace tessary {

class Account;

// The template pop-ups of the sheet and the settings pane: the built-in templates, a separator,
// then the user's own, each item carrying its template's id.
class TemplatePopup {
public:
    // Refills the pop-up from the account's lists; false (and unchanged) without a live account.
    static bool fill(QComboBox* popup, QStandardItemModel* model, const std::shared_ptr<Account>& account);
    // Selects the item of that template, else the first item.
    static void select(QComboBox* popup, const QString& templateID);
};

} // namespace tessary
