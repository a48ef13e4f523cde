#!/usr/bin/env bash
# debian_source.sh PACKAGE DEST: unpacks Debian bookworm's source package PACKAGE into DEST,
# through a private apt configuration so the system's apt sources stay untouched.
# One package per call: a combined `apt-get source` fails as a whole on one missing file.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 PACKAGE DEST" >&2
    exit 2
fi
package=$1
dest=$2
root=$(cd "$(dirname "$0")/.." && pwd)
apt_dir=$root/third_party/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources"
cat >"$apt_dir/sources/src.sources" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
      -o "Dir::State::Lists=$apt_dir/lists")
# As root, apt would drop to its own user, which cannot write into our temporary folder.
if [ "$(id -u)" -eq 0 ]; then opts+=(-o APT::Sandbox::User=root); fi
# The index is read once per day at most; every later call reuses it.
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null | head -n 1)" ]; then
    apt-get "${opts[@]}" update -q >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Some mirrors lack an upstream signature (.asc) that the .dsc lists, which fails the whole
# download: then each file is fetched alone by apt's own downloader, checked against the index's
# hash, and only a missing signature is let go (dpkg-source below does not check signatures).
if ! (cd "$work" && apt-get "${opts[@]}" source --download-only "$package" >/dev/null 2>&1); then
    apt-get "${opts[@]}" --print-uris source "$package" 2>/dev/null | grep "^'" |
        while read -r uri name _ hash; do
            uri=${uri//\'/}
            /usr/lib/apt/apt-helper download-file "$uri" "$work/$name" "$hash" >/dev/null 2>&1 ||
                [[ $name == *.asc ]] || { echo "debian_source: cannot fetch $name" >&2; exit 1; }
        done
fi
dsc=$(ls "$work"/*.dsc | head -n 1)
dpkg-source --no-check -x "$dsc" "$work/unpacked" >/dev/null
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$work/unpacked" "$dest"
echo "debian_source: $(basename "$dsc" .dsc) in $dest"
