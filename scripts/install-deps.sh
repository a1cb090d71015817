#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: only what is missing is installed.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # framework: GTK 3 + WebKitGTK, JSON, async runtime, compressed assets
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libasio-dev libbrotli-dev
  # updater
  libsoup-3.0-dev libsodium-dev libarchive-dev
  # native services: OCR, PDF, spelling, screen
  libtesseract-dev tesseract-ocr-eng tesseract-ocr-ces libpoppler-glib-dev libicu-dev libsqlite3-dev
  tesseract-ocr fonts-dejavu-core
  # the reaction bar and emoji in mail need a colour emoji font
  fonts-noto-color-emoji
  libenchant-2-dev hunspell-en-us hunspell-cs libx11-dev
  # real-window tests
  xvfb xauth dbus dbus-x11 xdotool at-spi2-core
  # engine tests: a real IMAP server
  dovecot-imapd gnome-keyring openssl x11-xserver-utils
  # engine tests: data-box messages checked against the operator's schemas
  libxml2-utils
  # engine: the text of PDF attachments for search
  poppler-utils
  # engine tests: real-world oddities of e-mail (the test messages of Python's e-mail package)
  libpython3.11-testsuite
  # front-end and engine tests: an independent reader of the invitations sent, and of their repeats
  python3-icalendar python3-dateutil
  # front end, and its tests in Chromium and through WebKit's WebDriver
  nodejs npm chromium webkit2gtk-driver
  # screen pictures: the payment QR code is read back from them
  zbar-tools
  # the Debian package: its making, its judges, and its launch from the menu entry in the test
  dpkg-dev librsvg2-bin lintian appstream desktop-file-utils libglib2.0-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# node and npm may come from outside Debian on a prepared machine
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Dovecot is used only by the tests, which start their own instance.
if command -v systemctl >/dev/null && systemctl is-active --quiet dovecot 2>/dev/null; then
  $SUDO systemctl disable --now dovecot >/dev/null 2>&1 || true
fi
