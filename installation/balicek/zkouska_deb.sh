#!/bin/sh
# The Debian package as a user meets it. lintian and AppStream judge it; apt installs it on this
# machine; a throwaway ordinary user starts it from the menu and through WebKitWebDriver; apt
# removes and purges it, and the user's data stays. The machine is left as it was whatever
# happens: the package, every package apt pulled in for it and the user go at the end.
# Usage (root, or a user with sudo): installation/balicek/zkouska_deb.sh <korvelin_*.deb>
set -eu

[ "$(id -u)" -eq 0 ] || exec sudo -- "$0" "$@"
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 <korvelin_*.deb>" >&2; exit 2; }
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
balicek=$(cd "$(dirname "$0")" && pwd)

selhani=0
spatne() {
  echo "FAIL: $*" >&2
  selhani=1
}
dobre() { echo "ok: $*"; }
stav=$(dpkg-query -W -f='${db:Status-Status}' korvelin 2>/dev/null || true)
if [ -n "$stav" ] && [ "$stav" != not-installed ]; then
  echo "korvelin is on this machine already ($stav); the test installs and removes a copy of its own" >&2
  exit 1
fi

pracovni=$(mktemp -d /tmp/korvelin-deb-XXXXXX)
chmod 755 "$pracovni"
uzivatel=kxdeb$$
pred=$pracovni/balicky-pred
dpkg-query -W -f='${Package}\n' | sort >"$pred"
uklid() {
  set +e
  if [ -n "${lintian_pid:-}" ] && kill "$lintian_pid" 2>/dev/null; then wait "$lintian_pid"; fi
  # Everything the throwaway user still runs (a keyring daemon outlives its session bus) ends
  # with the user; nothing else runs under this uid.
  if id "$uzivatel" >/dev/null 2>&1; then
    pkill -KILL -u "$uzivatel"
    sleep 0.5
    userdel "$uzivatel"
  fi
  if dpkg-query -W korvelin >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -qq korvelin >/dev/null
  fi
  nove=$(dpkg-query -W -f='${Package}\n' | sort | comm -13 "$pred" -)
  if [ -n "$nove" ]; then
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -qq $nove >/dev/null
  fi
  rm -rf "$pracovni"
}
trap uklid EXIT
trap 'exit 130' INT TERM

# --- the package itself ----------------------------------------------------------------------
# lintian takes a minute: it reads the package while the rest of the test runs.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$pracovni/lintian" 2>&1 &
lintian_pid=$!

strom=$pracovni/strom
dpkg-deb -x "$deb" "$strom"
if appstreamcli validate --no-net --pedantic "$strom/usr/share/metainfo/cz.lumeka.korvelin.metainfo.xml" >"$pracovni/appstream" 2>&1; then
  dobre "appstreamcli validate"
else
  spatne "appstreamcli validate:"
  cat "$pracovni/appstream" >&2
fi
if desktop-file-validate "$strom/usr/share/applications/cz.lumeka.korvelin.desktop" >"$pracovni/desktop" 2>&1 && ! [ -s "$pracovni/desktop" ]; then
  dobre "desktop-file-validate"
else
  spatne "desktop-file-validate:"
  cat "$pracovni/desktop" >&2
fi

[ "$(readlink "$strom/usr/bin/korvelin")" = ../lib/korvelin/korvelin ] && dobre "the launcher points at the program" ||
  spatne "usr/bin/korvelin is not a link to ../lib/korvelin/korvelin"
for f in usr/lib/korvelin/korvelin usr/lib/korvelin/node usr/lib/korvelin/korvelin-ocr.so \
  usr/lib/korvelin/engine/server.cjs usr/lib/korvelin/engine/node_modules/imapflow/package.json \
  usr/share/icons/hicolor/scalable/apps/cz.lumeka.korvelin.svg usr/share/icons/hicolor/48x48/apps/cz.lumeka.korvelin.png \
  usr/share/icons/hicolor/128x128/apps/cz.lumeka.korvelin.png usr/share/icons/hicolor/256x256/apps/cz.lumeka.korvelin.png \
  usr/share/doc/korvelin/copyright usr/share/doc/korvelin/changelog.gz usr/share/man/man1/korvelin.1.gz; do
  [ -s "$strom/$f" ] || spatne "missing from the package: /$f"
done
# The engine's development packages (its test mail server) stay out.
[ -e "$strom/usr/lib/korvelin/engine/node_modules/smtp-server" ] && spatne "the engine's devDependencies are in the package"
[ -e "$strom/usr/lib/korvelin/engine/test" ] && spatne "the engine's tests are in the package"
grep -q 'korvelin-tvar-instalace:DEB' "$strom/usr/lib/korvelin/korvelin" || spatne "the program carries no DEB marker"
for n in 48 128 256; do
  rozmer=$(od -An -tu1 -j16 -N8 "$strom/usr/share/icons/hicolor/${n}x$n/apps/cz.lumeka.korvelin.png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$rozmer" = "${n}x$n" ] || spatne "the ${n}x$n icon is $rozmer"
done

# --- installed on this machine, started by an ordinary user -----------------------------------
if ! DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "$deb" >"$pracovni/apt" 2>&1; then
  cat "$pracovni/apt" >&2
  echo "FAIL: apt-get install $deb" >&2
  exit 1
fi
dobre "apt-get install"
dpkg -L korvelin | sort >"$pracovni/soubory"

domov=$pracovni/domov
useradd --create-home --home-dir "$domov" --shell /bin/sh --user-group "$uzivatel"
cp "$balicek/zkouska_programu.mjs" "$pracovni/"
pdf=$domov/zkouska.pdf
if (cd "$domov" && runuser -u "$uzivatel" -- env -i HOME="$domov" USER="$uzivatel" LOGNAME="$uzivatel" \
  PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  timeout 240 xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  /usr/lib/korvelin/node "$pracovni/zkouska_programu.mjs" /usr/share/applications/cz.lumeka.korvelin.desktop "$pdf") \
  >"$pracovni/program" 2>"$pracovni/program.err"; then
  zprava=$(tail -n 1 "$pracovni/program")
else
  spatne "the installed program as user $uzivatel:"
  cat "$pracovni/program" "$pracovni/program.err" >&2
  zprava='{}'
fi
# Every answer checked in one place; the same pinned node reads the report.
/usr/lib/korvelin/node -e '
  const [zprava, domov, pdf] = process.argv.slice(1);
  const { menu = {}, stranka = {} } = JSON.parse(zprava);
  const data = domov + "/.local/share/cz.lumeka.korvelin";
  const fs = require("node:fs");
  const hlaseni = [
    ["the menu entry opens a visible window", menu.okna >= 1],
    ["the running program is the installed one", menu.program === "/usr/lib/korvelin/korvelin"],
    ["the engine runs from the installed folder", menu.server_js === "/usr/lib/korvelin/engine/server.cjs"],
    ["the data folder lies in the XDG data home of the user", menu.data_dir === data],
    ["druh_instalace answers \"spravovana\"", stranka.druh_instalace === "spravovana"],
    ["tvar_instalace answers \"deb\"", stranka.tvar_instalace === "deb"],
    ["the OCR module beside the program offers Czech and English", ["cs", "en"].every((j) => (stranka.ocr_jazyky?.ok ?? []).includes(j))],
    ["a message is saved as PDF", stranka.pdf?.ok !== undefined && fs.existsSync(pdf) && fs.readFileSync(pdf).subarray(0, 5).toString() === "%PDF-"],
    ["the saved PDF is read back by OCR", JSON.stringify(stranka.ocr?.ok ?? "").includes("4721")],
    ["the updater refuses to install", /správce balíčků/.test(stranka.aktualizace?.chyba ?? "")],
  ];
  let spatne = 0;
  for (const [co, ok] of hlaseni) {
    console.log(`${ok ? "ok" : "FAIL"}: ${co}`);
    if (!ok) spatne++;
  }
  if (spatne) console.log(JSON.stringify(stranka, null, 1).slice(0, 4000));
  process.exit(spatne ? 1 : 0);
' "$zprava" "$domov" "$pdf" || selhani=1

# --- removed and purged: no file of the package left, the user's data untouched ------------------
data=$domov/.local/share/cz.lumeka.korvelin
otisk() { (cd "$domov" && find . -path ./.cache -prune -o -type f -print | LC_ALL=C sort | xargs -d '\n' md5sum); }
pkill -KILL -u "$uzivatel" || true
otisk >"$pracovni/data-pred"
[ -f "$data/engine.log" ] || spatne "the user's data folder holds no engine.log"
# remove, then install again and purge: each must take every file of the package and no file of the user
for krok in remove purge; do
  if [ "$krok" = purge ]; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "$deb" >"$pracovni/apt" 2>&1 ||
      { cat "$pracovni/apt" >&2; spatne "apt-get install again"; }
  fi
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$krok" -y -qq korvelin >"$pracovni/apt" 2>&1 || { cat "$pracovni/apt" >&2; spatne "apt-get $krok"; }
  zbyle=$(while read -r f; do if [ -f "$f" ] || [ -L "$f" ]; then echo "$f"; fi; done <"$pracovni/soubory")
  [ -z "$zbyle" ] && dobre "apt-get $krok leaves no file of the package" || spatne "after apt-get $krok: $zbyle"
  otisk | cmp -s "$pracovni/data-pred" - && dobre "apt-get $krok leaves the user's files as they were" ||
    spatne "apt-get $krok changed the user's files"
done
[ -e /usr/lib/korvelin ] && spatne "/usr/lib/korvelin is left after purge"
dpkg-query -W korvelin >/dev/null 2>&1 && spatne "dpkg still knows korvelin after purge"

vysledek_lintianu=0
wait "$lintian_pid" || vysledek_lintianu=$?
lintian_pid=
if [ "$vysledek_lintianu" -eq 0 ]; then
  dobre "lintian: no error or warning"
else
  spatne "lintian:"
  grep -E '^[EW]:' "$pracovni/lintian" >&2 || cat "$pracovni/lintian" >&2
fi

[ "$selhani" -eq 0 ] && echo "the Debian package: all checks passed"
exit "$selhani"
