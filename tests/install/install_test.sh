#!/bin/bash
# make install as a packager runs it: into a temporary DESTDIR, under Debian's
# prefix and under a custom one. Exactly the programs and the manual page land,
# where each prefix puts them, and the installed engine answers.
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR VERSION}
version=${2:?usage: install_test.sh BUILD_DIR VERSION}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
status=0

check() {
    local prefix=$1 bindir=$2 destdir=$root/$3
    DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null
    local expected got
    expected=$(printf '%s\n' "$prefix/$bindir/velmora" "$prefix/$bindir/velmora-bench" \
        "$prefix/$bindir/velmora-perft" "$prefix/share/man/man6/velmora.6" | sort)
    got=$(cd "$destdir" && find . -type f | sed 's/^\.//' | sort)
    if [ "$got" != "$expected" ]; then
        echo "prefix $prefix installs:"; echo "$got"; echo "instead of:"; echo "$expected"
        status=1
        return
    fi
    for program in velmora velmora-bench velmora-perft; do
        [ -x "$destdir$prefix/$bindir/$program" ] || { echo "$prefix/$bindir/$program is not executable"; status=1; }
    done
    local answer
    answer=$(printf 'uci\nquit\n' | "$destdir$prefix/$bindir/velmora" | head -1)
    [ "$answer" = "id name Velmora $version" ] || { echo "installed engine answers: $answer"; status=1; }
    grep -q "^\.TH VELMORA 6 .*Velmora $version" "$destdir$prefix/share/man/man6/velmora.6" ||
        { echo "the manual page does not name version $version"; status=1; }
}

check /usr games debian
check /opt/velmora bin custom
exit $status
