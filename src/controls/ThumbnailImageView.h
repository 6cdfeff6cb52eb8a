#pragma once
#include "ThumbnailHost.h"

namespace tessary {

// A picture thumbnail that only shows: client cells and the account menu's profile rows.
class ThumbnailImageView : public ThumbnailHost<QWidget> {
    Q_OBJECT
public:
    explicit ThumbnailImageView(QWidget* parent = nullptr);
};

} // namespace tessary
