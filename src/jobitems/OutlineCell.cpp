#include "jobitems/OutlineCell.h"
#include "jobitems/JobOutlineModel.h"

namespace tessary {

OutlineCell::OutlineCell(JobOutlineModel* model) : m_model(model) {}

void OutlineCell::bind(const QModelIndex& index, const std::shared_ptr<BaseObject>& object)
{
    m_index = index;
    // The first values are painted by the caller; they are no change to announce.
    m_binding = true;
    setObjectValue(object);
    m_binding = false;
}

void OutlineCell::changed()
{
    if (!m_binding && m_index.isValid())
        m_model->rowChanged(m_index);
}

} // namespace tessary
