#pragma once
#include <QString>

namespace tessary {

class Job;

// What a job row shows: its leading icon, the invoice button's symbol and whether the selection
// is only outlined because the row's other detail is the one shown.
struct JobRowAppearance {
    enum class Tint { secondary, accent };

    QString leadingSymbol;
    QString leadingDescription;
    Tint leadingTint = Tint::secondary;
    QString buttonSymbol;
    QString buttonDescription;
    Tint buttonTint = Tint::secondary;
    bool selectionOutlined = false;

    static JobRowAppearance of(const Job& job, bool rowSelected);
    // The running timer records on one of the job's items.
    static bool isTiming(const Job& job);
    // The bundled symbol for the name, the fallback when there is none; empty without either.
    static QString invoiceSymbol(bool filled);
    static QString jobItemsSymbol(bool filled);
};

} // namespace tessary
