/*
 * Stores a term's texts by language index and reads missing ones as empty.
 */
#include "platform/l10n/TermData.h"

namespace platform {

const std::string& TermData::text(int languageIndex) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string none;
    if (languageIndex < 0 || static_cast<std::size_t>(languageIndex) >= texts.size()) return none;
    return texts[static_cast<std::size_t>(languageIndex)];
}

void TermData::setText(int languageIndex, std::string text) {
    if (languageIndex < 0) return;
    const auto index = static_cast<std::size_t>(languageIndex);
    // Writing index 3 when one text exists grows the list to four, with empty texts at 1 and 2.
    // Growth can invalidate references returned by text().
    if (index >= texts.size()) texts.resize(index + 1);
    texts[index] = std::move(text);
}

}  // namespace platform
