#pragma once

// The dialogs of the popup service.
enum class PopupType {
    DownloadProgress = 0,
    Indeterminate = 1,
    MessageDismissable = 2,
    MessageConfirmCancel = 3,
    UserInput = 4,
};
