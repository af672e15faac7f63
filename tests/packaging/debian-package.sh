#!/bin/sh
# Builds the Debian package of a build folder with CPack, unpacks it into a
# throw-away root and checks it as it would be installed: its control
# fields, its files (menu entry, icons, file types, manual page, documents),
# and the installed program's --version and a headless export of a sample.
#   debian-package.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$1
source=$2
version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$tmp"/pkg/varntree_*.deb)
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varntree ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  printf '%s\n' "$depends" | grep -q "\b$lib\b" || fail "Depends lacks $lib"
done

# Debian's own checks: no error or warning (a few informational tags remain:
# the compiler's .comment section, fortified functions, LICENSE beside the
# copyright file).
if command -v lintian >/dev/null; then
  status=0
  lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
  grep -v 'root privileges' "$tmp/lintian.log" || true
  [ $status = 0 ] || fail "lintian"
fi

root=$tmp/root
dpkg -x "$deb" "$root"
for file in usr/bin/varntree usr/share/applications/varntree.desktop usr/share/mime/packages/varntree.xml \
            usr/share/icons/hicolor/scalable/apps/varntree.svg usr/share/man/man1/varntree.1.gz \
            usr/share/doc/varntree/README.md usr/share/doc/varntree/LICENSE usr/share/doc/varntree/copyright \
            usr/share/doc/varntree/changelog.gz; do
  [ -s "$root/$file" ] || fail "$file missing"
done
# Each PNG icon is drawn at the size of its folder (the width in the header).
for size in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/varntree.png
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  width=$(od -An -j16 -N4 -tu1 "$png" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  [ "$width" = "$size" ] || fail "the ${size}x${size} icon is $width pixels wide"
done
gzip -dc "$root/usr/share/man/man1/varntree.1.gz" | grep -q "VarnTree $version" || fail "manual page of another version"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/varntree.desktop" || fail "desktop-file-validate"
fi
# The file types as the desktop sees them: both extensions known, and both
# types opened by the menu entry.
if command -v update-mime-database >/dev/null; then
  mkdir -p "$tmp/mime/packages"
  cp "$root/usr/share/mime/packages/varntree.xml" "$tmp/mime/packages/"
  update-mime-database "$tmp/mime" 2>"$tmp/mime.log" || { cat "$tmp/mime.log" >&2; fail "update-mime-database"; }
  grep -q 'application/x-varn-model:\*\.vrn' "$tmp/mime/globs2" || fail ".vrn not known"
  grep -q 'application/x-varntree-document:\*\.vrt' "$tmp/mime/globs2" || fail ".vrt not known"
fi
for type in application/x-varn-model application/x-varntree-document; do
  grep -q "^MimeType=.*$type;" "$root/usr/share/applications/varntree.desktop" || fail "the menu entry does not open $type"
done

# The installed program.
program=$root/usr/bin/varntree
[ "$("$program" --version)" = "VarnTree $version" ] || fail "--version says '$("$program" --version)'"
QT_QPA_PLATFORM=offscreen "$program" "$source/examples/holiday.vrn" \
  --export "$tmp/holiday.png" --export "$tmp/holiday.svg" --export "$tmp/holiday.vrt" || fail "export"
[ "$(od -An -N4 -c "$tmp/holiday.png" | tr -d ' ')" = '211PNG' ] || fail "holiday.png is no PNG"
grep -q '<svg' "$tmp/holiday.svg" || fail "holiday.svg is no SVG"
grep -q '<VarnTree>' "$tmp/holiday.vrt" || fail "holiday.vrt is no tree document"
echo "installed varntree $version ran and exported holiday.vrn"
