#pragma once
#include "ThumbnailHost.h"
#include <QAbstractButton>

namespace tessary {

// A clickable picture thumbnail: the profile and client pictures, and the account button's base.
class ThumbnailButton : public ThumbnailHost<QAbstractButton> {
    Q_OBJECT
public:
    explicit ThumbnailButton(QWidget* parent = nullptr);
};

} // namespace tessary
