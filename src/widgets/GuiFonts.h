#pragma once

#include <QFont>
#include <QString>

namespace tezra {

// The program's fonts. Windows and reports name the families "Arial" and "Courier New";
// on Debian these map to the metric-compatible Liberation fonts (fonts-liberation), with
// DejaVu as the fallback where those are missing. Every window and the report painter
// take their fonts from here, so one mapping serves screen, printer and PDF.

// The installed family that stands for a family named in a window or a report definition.
// "Arial" and "Courier New" (compared without regard to case) map to their metric twins;
// any other name is returned as it is.
QString installedFontFamily(const QString &family);

// A font of the named family at the given point size, mapped as above.
QFont fontOf(const QString &family, qreal pointSize, bool bold = false, bool italic = false);

// The form font of the windows: Arial at the given size.
QFont formFont(qreal pointSize = 8.25, bool bold = false);

// The fixed-pitch font of the answer rows, keys and grids: Courier New at the given size.
QFont fixedFont(qreal pointSize = 8.25);

} // namespace tezra
