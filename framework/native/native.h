#pragma once
// Qt text from the framework's strings and back. Included only by framework sources: this is
// where Qt meets the framework's types. The native objects behind the public classes are the
// layers' own: a device context's surface in framework/draw/dcnative.h, a window's widget in
// framework/window/wndnative.h.

#include <QString>

#include "framework/core/cstring.h"

namespace afx {
// Qt text from a CString and back.
inline QString ToQString(const CString& s) { return QString::fromUtf8(s.GetString(), s.GetLength()); }
inline CString FromQString(const QString& s) { return CString(s.toUtf8().toStdString()); }
} // namespace afx
