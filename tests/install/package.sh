#!/bin/bash
# Builds the Debian package with CPack into a throw-away directory and checks it: the files it
# installs, its dependencies and section, the desktop entry (desktop-file-validate), the
# manual pages (groff with all warnings), one version throughout, stripped programs, lintian,
# and that the packaged program starts.
set -u

build=${1:-}
if [ -z "$build" ] || [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "package test: usage: $0 BUILD-DIR (got '${build}')"
  exit 1
fi
fail() {
  echo "package test: $*"
  exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate groff lintian readelf; do
  command -v "$tool" >/dev/null || fail "$tool is missing (make deps installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/out/ionvista_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single ionvista_*.deb"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/files"
for f in ./usr/bin/ionvista ./usr/bin/ionvista-escp2png ./usr/share/ionvista/tipofday.ini \
  ./usr/share/ionvista/sample.mas ./usr/share/ionvista/sample.dat \
  ./usr/share/man/man1/ionvista.1.gz ./usr/share/man/man1/ionvista-escp2png.1.gz \
  ./usr/share/doc/ionvista/copyright ./usr/share/doc/ionvista/changelog.gz \
  ./usr/share/applications/ionvista.desktop \
  ./usr/share/icons/hicolor/scalable/apps/ionvista.svg; do
  grep -qx -- "$f" "$work/files" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libpng libfftw3-double3; do
  [[ $depends == *"$lib"* ]] || fail "the dependencies do not name $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "the section is not science"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package names no maintainer"
version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "ionvista_${version}_"* ]] || fail "the file name is not of $version"

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/ionvista.desktop" >"$work/desktop" 2>&1 ||
  fail "desktop-file-validate refuses the entry: $(cat "$work/desktop")"
[ -s "$work/desktop" ] && fail "desktop-file-validate warns: $(cat "$work/desktop")"
for page in ionvista ionvista-escp2png; do
  zcat "$work/root/usr/share/man/man1/$page.1.gz" | groff -ww -z -man >"$work/groff" 2>&1 ||
    fail "groff fails on the manual page of $page: $(cat "$work/groff")"
  [ -s "$work/groff" ] && fail "groff warns about the manual page of $page: $(cat "$work/groff")"
  header=$(zcat "$work/root/usr/share/man/man1/$page.1.gz" | head -1)
  [[ $header == *"\"IonVista $version\""* ]] || fail "the manual page of $page is not of $version: $header"
done
changelog=$(zcat "$work/root/usr/share/doc/ionvista/changelog.gz" | head -1)
[[ $changelog == "ionvista ($version) "* ]] || fail "the changelog is not of $version: $changelog"
[ "$("$work/root/usr/bin/ionvista" --version)" = "ionvista $version" ] ||
  fail "the packaged ionvista --version does not say $version"
for program in ionvista ionvista-escp2png; do
  sections=$(readelf -S --wide "$work/root/usr/bin/$program")
  for section in .comment .symtab; do
    grep -q " \\$section " <<<"$sections" && fail "the packaged $program keeps its $section section"
  done
done
# The hardening flags come with `make package` (dpkg-buildflags), not with this build.
lintian --pedantic --display-info --suppress-tags hardening-no-bindnow,hardening-no-fortify-functions \
  "$deb" 2>&1 | grep '^[EWIP]: ' >"$work/lintian"
[ -s "$work/lintian" ] && fail "lintian says: $(cat "$work/lintian")"
"$work/root/usr/bin/ionvista" --help >"$work/help" 2>&1 || fail "the packaged ionvista --help fails"
grep -q -- '--settings-dir' "$work/help" || fail "the packaged ionvista prints no usage"
echo "package test: $(basename "$deb") holds the program, its data, manual page and menu entry"
