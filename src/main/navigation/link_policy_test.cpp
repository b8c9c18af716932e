#include "main/navigation/link_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/build_settings.h"
#include "main/navigation/community_links.h"

namespace vltr::shell {
namespace {

const std::string domain(build::WEB_DOMAIN);
const std::string link(community_links[2]);

enum class Outcome { navigates, opens_outside, dropped };

// Records the addresses handed to the system browser, and fails each with open_error when one is set.
struct Browser {
  std::vector<std::string> opened;
  std::string open_error;
  OpenUrl open_url() {
    return [this](const std::string& address) {
      opened.push_back(address);
      return open_error.empty() ? Status{} : Status{error(open_error)};
    };
  }
};

struct Case {
  std::string address;
  Outcome navigation;  // what a navigation of the window to it does
};

// A refused navigation and a new-window request both hand the address to the external-link policy, so
// an address that does not navigate is either opened outside or dropped, whichever way it arrived.
const Case cases[] = {
    {"vltr://localhost/index.html", Outcome::navigates},
    {"vltr://localhost/index.html?x=1#top", Outcome::navigates},
    {"vltr://localhost/other/path", Outcome::navigates},
    {"vltr://localhost:8080/index.html", Outcome::dropped},
    {"vltr://user@localhost/index.html", Outcome::dropped},
    {"vltr://:pw@localhost/index.html", Outcome::navigates},  // only a user name refuses
    {"vltr://evil/index.html", Outcome::dropped},
    {"http://localhost/index.html", Outcome::dropped},
    {"about:blank", Outcome::dropped},
    {"https://" + domain + "/", Outcome::opens_outside},
    {"https://" + domain + "/download?os=linux#latest", Outcome::opens_outside},
    {"https://explorer." + domain + "/tx/0xab", Outcome::opens_outside},
    {"https://a.b." + domain + "/", Outcome::opens_outside},
    {"https://evil" + domain + "/", Outcome::dropped},
    {"https://" + domain + ".evil.com/", Outcome::dropped},
    {"https://" + domain + "evil/", Outcome::dropped},
    {"http://" + domain + "/", Outcome::dropped},
    {"https://" + domain + ":8443/", Outcome::dropped},
    {"https://me@" + domain + "/", Outcome::dropped},
    {"https://:secret@" + domain + "/", Outcome::dropped},
    {link, Outcome::opens_outside},
    {link + "/", Outcome::opens_outside},
    {link + "///", Outcome::opens_outside},
    {link + "?", Outcome::dropped},
    {link + "?ref=wallet", Outcome::dropped},
    {link + "#", Outcome::dropped},
    {link + "/more", Outcome::dropped},
    {"https://www.facebook.com/GROUPS/veltranoma", Outcome::dropped},
    {"http" + link.substr(5), Outcome::dropped},
    {"mailto:team@" + domain, Outcome::dropped},
    {"tel:+15550100", Outcome::dropped},
    {"https://explorer.other.org/tx/0xab", Outcome::dropped},
    {"not an address", Outcome::dropped},
};

TEST(LinkPolicy, NavigationVerdicts) {
  for (const Case& c : cases) {
    Browser browser;
    const bool allowed = on_main_navigation(browser.open_url(), c.address);
    EXPECT_EQ(allowed, c.navigation == Outcome::navigates) << c.address;
    const std::vector<std::string> opened =
        c.navigation == Outcome::opens_outside ? std::vector<std::string>{c.address} : std::vector<std::string>{};
    EXPECT_EQ(browser.opened, opened) << c.address;
  }
}

TEST(LinkPolicy, NewWindowsOpenOnlyWhatThePolicyAllows) {
  for (const Case& c : cases) {
    Browser browser;
    on_main_new_window(browser.open_url(), c.address);
    // The page's own address in a new window is not an outside address either.
    const std::vector<std::string> opened =
        c.navigation == Outcome::opens_outside ? std::vector<std::string>{c.address} : std::vector<std::string>{};
    EXPECT_EQ(browser.opened, opened) << c.address;
  }
}

TEST(LinkPolicy, OpenerFailureIsDropped) {
  Browser browser;
  browser.open_error = "no browser";
  EXPECT_FALSE(on_main_navigation(browser.open_url(), "https://" + domain + "/"));
  EXPECT_EQ(browser.opened.size(), 1u);
}

TEST(LinkPolicy, CommunityLinksMatchByteForByte) {
  for (const std::string_view entry : community_links) {
    EXPECT_TRUE(is_community_link(entry)) << entry;
    EXPECT_TRUE(is_community_link(std::string(entry) + "//")) << entry;
    EXPECT_FALSE(is_community_link(std::string(entry) + "x")) << entry;
  }
  EXPECT_FALSE(is_community_link(""));
  EXPECT_FALSE(is_community_link("/"));
}

}  // namespace
}  // namespace vltr::shell
