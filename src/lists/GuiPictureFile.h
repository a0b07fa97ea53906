#pragma once

#include <QByteArray>
#include <QString>

namespace tezra::lists {

// The picture in a file (whatever its kind, judged by its content rather than its name) as
// PNG bytes at 96 dots per inch; empty when the file is missing or holds no picture.
QByteArray pictureFileAsPng(const QString &path);

} // namespace tezra::lists
