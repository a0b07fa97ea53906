#pragma once

#include <QPixmap>

namespace tezra {

// The pictures of the record editors' buttons, drawn in code.
enum class EditorPicture {
    First,    // "İlk Kayıt"
    Previous, // "Önceki"
    Next,     // "Sonraki"
    Last,     // "Son Kayıt"
    Clear,    // "Temizle"
    New,      // "Yeni Kayıt"
    Save,     // "Kaydet"
    Delete,   // "Sil"
    Search,   // "Ara"
    Table,    // "Tablo"
    Exit,     // "Çıkış"
};
inline constexpr int editorPictureCount = 11;

// The picture of a button, a square of the given size in pixels (32 by default), drawn
// for the device pixel ratio given.
QPixmap editorPicture(EditorPicture picture, int pixels = 32, qreal devicePixelRatio = 1.0);

} // namespace tezra
