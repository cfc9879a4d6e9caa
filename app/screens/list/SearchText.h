#pragma once

#include <memory>
#include <string>
#include <string_view>

// The list's search: does a name contain the text, letter case aside? Names are Dutch,
// English or German with accented letters, so case is compared the Unicode way (as theme
// names are). The text is compiled once for all the names it is tried on.
class SearchText {
public:
    explicit SearchText(std::string_view text);
    ~SearchText();
    SearchText(const SearchText&) = delete;
    SearchText& operator=(const SearchText&) = delete;

    // An empty text is in every name.
    bool isIn(std::string_view name) const;

private:
    struct Compiled;
    std::string text_;
    std::unique_ptr<Compiled> compiled_;  // null: empty text, or one that is no UTF-8
};
