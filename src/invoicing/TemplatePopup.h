#pragma once
#include <QString>

class QComboBox;
class QStandardItemModel;

namespace tessary {

// The template pop-ups of the sheet and the settings pane: the built-in templates, a separator,
// then the user's own, each item carrying its template's id.
class TemplatePopup {
public:
    // Refills the pop-up from the current account; false (and unchanged) without one.
    static bool fill(QComboBox* popup, QStandardItemModel* model);
    // Selects the item of that template, else the first item.
    static void select(QComboBox* popup, const QString& templateID);
};

} // namespace tessary
