#pragma once

#include <QMetaObject>

namespace toolkit {

// A top-level widget of the given class is announced to assistive technology as a window (the
// frame a screen reader names by its title), not as the filler a plain widget is taken for; its
// controls stay its children. Call once for each such class, before its first window is shown.
void announceAsWindow(const QMetaObject& windowClass);

} // namespace toolkit
