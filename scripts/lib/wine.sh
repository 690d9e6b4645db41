# Shared by the scripts that run Windows programs: one private Wine prefix under build/.
# Wine's background processes inherit stdout/stderr, so nothing here is ever piped; outputs go to files.

FOLIO_ROOT=${FOLIO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$FOLIO_ROOT/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts in a headless prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY

wine_init() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [ ! -f "$WINEPREFIX/.folio-ready" ]; then
    echo "wine: preparing the prefix $WINEPREFIX"
    wineboot -i >"$WINEPREFIX.boot.log" 2>&1 </dev/null || { cat "$WINEPREFIX.boot.log"; return 1; }
    # Right after the first boot RpcSs may not have come up; let the server settle before use.
    wineserver -w >/dev/null 2>&1 </dev/null
    touch "$WINEPREFIX/.folio-ready"
  fi
  # Headless: Wine's null graphics driver, so programs can create top-level windows and receive
  # broadcast messages without a display.
  if [ ! -f "$WINEPREFIX/.folio-headless" ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >"$WINEPREFIX.reg.log" 2>&1 </dev/null \
      || { cat "$WINEPREFIX.reg.log"; return 1; }
    wineserver -w >/dev/null 2>&1 </dev/null
    touch "$WINEPREFIX/.folio-headless"
  fi
}

wine_stop() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
}
