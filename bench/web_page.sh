#!/bin/sh
# The page's size, first picture and key times in headless chromium (see
# web_page.mjs); `make bench` builds the page first.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
node "$here/web_page.mjs" "${WEB_PAGE:-$here/../build-web/site/index.html}"
