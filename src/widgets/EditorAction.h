#pragma once

namespace tezra {

// The picture buttons of the record editors: what each does (the editors in sheets) and
// the picture it shows (GuiEditorPictures.h). Both searches show the same picture.
enum class EditorAction {
    First,        // "İlk Kayıt"
    Previous,     // "Önceki"
    Next,         // "Sonraki"
    Last,         // "Son Kayıt"
    Clear,        // "Temizle"
    New,          // "Yeni Kayıt"
    Save,         // "Kaydet"
    Delete,       // "Sil"
    Search,       // "Ara" beside the name (the group codes: beside the number)
    NumberSearch, // "Ara" beside the number of the single-course form
    Table,        // "Tablo": the window's own
    Exit,         // "Çıkış": the window's own
};

} // namespace tezra
