#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassApi.h"

namespace {

using tiklar::EmbeddedPage;

// A page that names a value the server does not know could not be served:
// the program refuses to start with it, and says which page and which name.
TEST(ClassPages, AnUnknownNameInAPageIsFoundBeforeServing) {
    EXPECT_EQ(tiklar::PagesFault(), "") << "the pages compiled in";
    const struct {
        EmbeddedPage page;
        std::string fault; // empty: none
    } cases[] = {
        {{"student.html", "text/html",
          "<input maxlength=\"{{maxNameCharacters}}\"> {{joinCodeLength}}"},
         ""},
        {{"class.css", "text/css", "a {{color: red}}"}, ""}, // only the HTML pages are filled in
        {{"teacher.html", "text/html", "до {{maxTaskCount}} и {{maxWhatever}} и {{maxTitle}}"},
         "страница teacher.html называет значение {{maxWhatever}}, которого сервер не знает: "
         "программа собрана с ошибкой."},
        {{"print.html", "text/html", "{{maxTaskCount}} {{maxTaskCount"},
         "страница print.html называет значение {{maxTaskCount, которого сервер не знает: "
         "программа собрана с ошибкой."},
    };
    for (const auto& c : cases) {
        const std::vector<EmbeddedPage> pages = {c.page};
        EXPECT_EQ(tiklar::PagesFault(pages), c.fault) << c.page.bytes;
    }
}

} // namespace
