#pragma once
// The stand-in's pictures as Qt images.

#include <QIcon>
#include <QImage>

#include "backend/window.h"

namespace qtbackend {

QImage to_image(const HBITMAP__& bitmap);
QImage to_image(const platform::IconImage& icon);
// The icon group's image of the given size (or its first one).
QImage icon_image(const HICON__& icon, int size);
QIcon to_icon(const HICON__& icon);

}  // namespace qtbackend
