/*
 * Selects the question or progress panel, with or without a cancel button.
 */
#pragma once

namespace RerivavOveda::NetworkingToolkit::Samples {

enum class PopupStyle { Confirm = 0, ConfirmCancel = 1, Progress = 2, ProgressCancelable = 3, Notification = 4 };

}  // namespace RerivavOveda::NetworkingToolkit::Samples
