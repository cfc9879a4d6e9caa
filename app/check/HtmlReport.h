#pragma once

#include <map>
#include <string>
#include <string_view>

class CheckReport;

// The report as one self-contained HTML page: a summary, the findings in a table with filters
// by severity and kind, a section per checked route (with its map picture when there is one,
// embedded in the page) and the unpublished routes. Styles and the filter script are part of
// the page; nothing is loaded from elsewhere, so it opens from a mail or an archive.
//
// The page's fragment names filters to click once it has loaded, in order:
// "report.html#toggle=error,media" hides the errors and the media findings, as clicking
// those two filters would; a link can so point at one view of the report.
class HtmlReport {
public:
    // mapPictures: PNG pictures by route id.
    static std::string page(const CheckReport& report, const std::map<int, std::string>& mapPictures = {});
    // Text for HTML content and attribute values.
    static std::string escape(std::string_view text);
};
