#pragma once

// What a text controller hands its web view: its HTML text in the page template, or a URL.
enum class WebViewType {
    Text = 0,
    WebPage = 1,
};
