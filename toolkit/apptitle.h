#pragma once

#include <QString>

namespace toolkit {

// The application title: the window's caption and the title of every message box.
inline const QString applicationTitle = QStringLiteral("Quorvane");

} // namespace toolkit
