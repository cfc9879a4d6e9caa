#pragma once

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "engine/core/Uri.h"

namespace RerivavOveda::NetworkingCore::Misc {

namespace detail {

// The lazy sequence behind DistinctBy: each pass over it starts with no key seen.
template <std::ranges::view V, class KeySelector>
class DistinctByView : public std::ranges::view_interface<DistinctByView<V, KeySelector>> {
    using BaseIterator = std::ranges::iterator_t<V>;
    using Key = std::decay_t<std::invoke_result_t<KeySelector&, std::ranges::range_reference_t<V>>>;

public:
    class iterator {
    public:
        using value_type = std::ranges::range_value_t<V>;
        using difference_type = std::ranges::range_difference_t<V>;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        iterator(const DistinctByView* parent, BaseIterator current)
            : parent_(parent), current_(std::move(current)), seen_(std::make_shared<std::unordered_set<Key>>()) {
            skipSeen();
        }

        decltype(auto) operator*() const { return *current_; }
        iterator& operator++() {
            ++current_;
            skipSeen();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.atEnd(); }

    private:
        bool atEnd() const { return current_ == std::ranges::end(parent_->base_); }
        // Moves to the next element whose key is new and records that key.
        void skipSeen() {
            auto end = std::ranges::end(parent_->base_);
            while (current_ != end && !seen_->insert(std::invoke(parent_->keySelector_, *current_)).second) ++current_;
        }

        const DistinctByView* parent_ = nullptr;
        BaseIterator current_{};
        std::shared_ptr<std::unordered_set<Key>> seen_;
    };

    DistinctByView(V base, KeySelector keySelector) : base_(std::move(base)), keySelector_(std::move(keySelector)) {}

    iterator begin() const { return iterator(this, std::ranges::begin(base_)); }
    std::default_sentinel_t end() const { return {}; }

private:
    mutable V base_;
    mutable KeySelector keySelector_;
};

}  // namespace detail

// Helpers shared by the download engine and everything that reads downloaded files.
class Extensions {
public:
    // The local file that mirrors a remote URL: the persistent data folder joined with the
    // URL's path (as written, escapes kept) without its leading "/". Host and query play no
    // part. A path that could leave the folder (dot segments, also percent-encoded, back
    // slashes, NUL characters) or that names no file gives an empty path, and the log says
    // why; callers treat an empty path as a file that is not there.
    static std::filesystem::path ToLocalFile(const engine::Uri& u);
    // The same rule under a given folder.
    static std::filesystem::path ToLocalFile(const engine::Uri& u, const std::filesystem::path& persistentDataFolder);

    // Whether a URL a server gave may be fetched: http and https only. Any other scheme
    // (a file: URL would read the device's own files) is logged, and callers treat it as a
    // file that is not there. The app's own read-only assets are not asked about.
    static bool IsServerUrl(const engine::Uri& u);
    static bool IsServerUrl(std::string_view url);

    // The URL as it may go to the log: every "access_token" value replaced by "***".
    static std::string MaskedUrl(std::string_view url);

    // Deletes the file when it exists; true when a file was deleted.
    static bool DeleteIfExists(const std::filesystem::path& file);

    // The elements of source whose key was not seen before, in source order, computed as
    // the sequence is walked; the first element of each key wins.
    template <std::ranges::viewable_range R, class KeySelector>
    static auto DistinctBy(R&& source, KeySelector keySelector) {
        using View = std::views::all_t<R>;
        return detail::DistinctByView<View, KeySelector>(std::views::all(std::forward<R>(source)), std::move(keySelector));
    }
};

}  // namespace RerivavOveda::NetworkingCore::Misc
