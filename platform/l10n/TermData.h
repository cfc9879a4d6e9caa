#pragma once

#include <string>
#include <vector>

namespace platform {

// A term and its text in each language of its source, by language index. A language
// without a text for the term reads as empty.
struct TermData {
    std::string term;
    std::vector<std::string> texts;

    const std::string& text(int languageIndex) const;
    void setText(int languageIndex, std::string text);
};

}  // namespace platform
