#pragma once

namespace tezra {

// The two exam modes; which one is current is kept by the main window's mode menu items.
enum class ExamMode { Multi, Single };

} // namespace tezra
