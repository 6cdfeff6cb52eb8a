#include "ThumbnailImageView.h"

namespace tessary {

ThumbnailImageView::ThumbnailImageView(QWidget* parent)
    : ThumbnailHost<QWidget>(parent)
{
}

} // namespace tessary
