#include "ThumbnailButton.h"

namespace tessary {

ThumbnailButton::ThumbnailButton(QWidget* parent)
    : ThumbnailHost<QAbstractButton>(parent)
{
}

} // namespace tessary
