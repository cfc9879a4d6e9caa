/*
 * Redeems a coupon by driving the route's detail panel and judges the outcome by whether the
 * coupon button is still there. The session opened by RouteScreen holds the presenter that answers
 * the panel's input question, so the code is queued there before the button's handler runs.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/screens/routes/RouteDownloadController.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/PopupPresenter.h"
#include "tools/quon/RouteScreen.h"

namespace quoncli {

// quon coupon: a coupon redeemed for a route through its detail panel's coupon button.
class CouponCommand : public QuonCommand {
public:
    std::string name() const override { return "coupon"; }
    std::string description() const override { return "redeem a coupon for a route (needs a login: quon login EMAIL)"; }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", routeId_, "the route's id")->required();
        command.add_option("CODE", code_, "the coupon")->required();
    }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto screen = RouteScreen::open(&status);
        if (!screen) return status;
        if (!screen->show(routeId_)) return EXIT_FAILURE_;
        // Without a coupon button there is nothing to redeem, so this counts as success and CODE
        // goes unused.
        if (!screen->couponShown()) {
            fmt::print("Route {} needs no coupon\n", routeId_);
            return EXIT_OK;
        }
        screen->session().presenter().inputs.push_back(code_);
        screen->panel().OnClaimCoupon();
        screen->settle();
        // A button still shown after settling means the coupon was not taken; asking before settle
        // could report the old state.
        if (screen->couponShown()) {
            fmt::print(stderr, "quon: no coupon redeemed for route {}\n", routeId_);
            return EXIT_FAILURE_;
        }
        fmt::print("Coupon accepted for route {}\n", routeId_);
        return EXIT_OK;
    }

private:
    int routeId_ = 0;
    std::string code_;
};

QUON_COMMAND(CouponCommand, 10)

}  // namespace quoncli
