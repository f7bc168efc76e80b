#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tools and the tests use. Safe to run again.
#     scripts/install-deps.sh [--fuzz]
# --fuzz also installs clang's sanitizer runtimes and libFuzzer for the "fuzz" preset (the test
# suite does not need them: it replays the fuzz inputs with the normal compiler).
set -euo pipefail

packages=(
    # toolchain and test framework
    build-essential cmake ninja-build ccache lld pkg-config python3 openssl
    # the house format check (format-check target), and the check of conversions to JUCE text:
    # the build's veltrane-juce-text-check reads the sources through clang's libraries, and
    # clang++-14 lists the files a unit reads where the build has no record of them
    clang-format clang-14 libclang-cpp14-dev libclang-14-dev llvm-14-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # core services and engine
    librapidxml-dev libfftw3-dev libsoxr-dev libsndfile1-dev libboost-dev
    libboost-serialization-dev
    # presets (the spell checker's dictionary: hunspell-en-us)
    libhunspell-dev nlohmann-json3-dev libutfcpp-dev robin-map-dev libsqlite3-dev zlib1g-dev
    zip unzip locales hunspell-en-us
    # the NKS metadata document (MessagePack, header only)
    libmsgpack-cxx-dev
    # playlist archives (POCO Zip)
    libpoco-dev
    # sample file comparison on import (MD5 through OpenSSL's EVP interface)
    libssl-dev
    # JUCE as installed by Debian, with the system libraries it links
    juce-modules-source libasound2-dev libfreetype-dev libfontconfig1-dev libgl-dev libx11-dev
    libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev libxrender-dev
    libcurl4-openssl-dev libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
    # VST 2 interface header
    fst-dev
    # the preview player's tests encode their MP3 stream
    lame
    # editor fonts (Font Awesome, Inter, the default sans, its condensed faces in -extra) and the
    # symbol-font generator
    fonts-font-awesome fonts-inter fonts-dejavu-core fonts-dejavu-extra python3-fonttools
    # the font that Chinese and Japanese names are drawn from (fontconfig finds it for the
    # characters the editor's fonts lack)
    fonts-noto-cjk
    # headless editor tests: a virtual X server and Mesa's software OpenGL (llvmpipe)
    xvfb xauth libgl1-mesa-dri libglx-mesa0 libgl1-mesa-dev
    # the editor screenshots of veltrane-render: XTest clicks and key presses, and the server's
    # reports of what the editor drew (DAMAGE)
    libxtst-dev libxdamage-dev
    # the editor opens links through "setsid -f xdg-open" (setsid: util-linux)
    util-linux
    # the web view: JUCE's web browser includes their headers and opens "libwebkit2gtk-4.0.so"
    # and "libgtk-3.so" (names only the -dev packages install) at run time
    libwebkit2gtk-4.0-dev libgtk-3-dev
)

if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The preset archive must not depend on the user's number format: tests write under de_DE.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    $sudo locale-gen >/dev/null
fi
