#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace platform {

// Makes the text label of its object follow a term: the label shows the term's
// translation when the term is set, when the component is enabled and whenever a
// language is applied. Without a translation the label keeps what it shows.
class LocalizedText : public engine::ComponentOf<LocalizedText> {
public:
    LocalizedText() = default;
    LocalizedText(const LocalizedText& other);
    ~LocalizedText() override;

    const std::string& term() const { return term_; }
    void setTerm(std::string term);

    // Shows the translation now (while enabled).
    void refresh();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void unregister();

    std::string term_;
    engine::ListenerId registration_ = 0;
};

}  // namespace platform
