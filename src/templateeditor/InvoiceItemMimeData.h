#pragma once
#include "model/InvoiceLayoutItemType.h"
#include <QMimeData>

namespace tessary {

// A tile's drag data, made only when a destination asks for it: the type's payload and its
// default text.
class InvoiceItemMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit InvoiceItemMimeData(InvoiceLayoutItemType type) : m_type(type) {}
    InvoiceLayoutItemType type() const { return m_type; }
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    InvoiceLayoutItemType m_type;
};

} // namespace tessary
