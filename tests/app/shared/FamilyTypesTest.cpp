/*
 * Checks at compile time that two families of types with the same names, one for the app and one
 * for the toolkit, cannot be mixed. The traits ask the compiler whether an assignment or a call
 * would be valid, and the assertions demand yes within a family and no across them. A mix-up
 * therefore stops the build, and the one runtime test only gives the runner something to report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "app/shared/FloatReference.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "utilities/FloatReference.h"
#include "utilities/GameEvent.h"
#include "utilities/GameEventListener.h"

namespace app = Generics;
namespace kit = RerivavOveda::Utilities::SOArchitecture;

namespace {

// decltype of the member access gives the declared type of Event, and the added & makes it
// something that can be assigned to. declval spares building a real listener.
template <class Listener, class Asset>
constexpr bool listensTo = std::is_assignable_v<decltype(std::declval<Listener&>().Event)&, std::shared_ptr<Asset>>;

// Taking the member's address works only while RegisterListener has no overloads.
template <class Asset, class Listener>
constexpr bool registers = std::is_invocable_v<decltype(&Asset::RegisterListener), Asset&, Listener*>;

// An asset of one family cannot be handed to a listener of the other, either way.
static_assert(listensTo<app::Events::GameEventListener, app::Events::GameEvent>);
static_assert(listensTo<kit::Events::GameEventListener, kit::Events::GameEvent>);
static_assert(!listensTo<app::Events::GameEventListener, kit::Events::GameEvent>);
static_assert(!listensTo<kit::Events::GameEventListener, app::Events::GameEvent>);
static_assert(registers<app::Events::GameEvent, app::Events::GameEventListener>);
static_assert(!registers<app::Events::GameEvent, kit::Events::GameEventListener>);
static_assert(!registers<kit::Events::GameEvent, app::Events::GameEventListener>);
static_assert(!std::is_assignable_v<decltype(std::declval<app::Variables::FloatReference&>().Variable)&,
                                    std::shared_ptr<kit::Variables::FloatVariable>>);

// Only the app's reference can be written; the toolkit's is read-only.
template <class Ref>
concept writableValue = requires(Ref r) { r.Value(1.0f); };
static_assert(writableValue<app::Variables::FloatReference>);
static_assert(!writableValue<kit::Variables::FloatReference>);

TEST(FamilyTypesTest, TheTwoFamiliesAreDistinctTypes) {
    SUCCEED() << "checked at compile time";
}

}  // namespace
