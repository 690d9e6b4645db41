# Shared by the scripts that run Windows programs: one private Wine prefix under build/.
# Wine's background processes inherit stdout/stderr, so nothing here is ever piped; outputs go to files.

FOLIO_ROOT=${FOLIO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$FOLIO_ROOT/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts in a headless prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY

# The Wine architectures installed, by their Unix sides (wine32 beside wine64 adds i386-unix): a prefix made
# under other ones fails every program ("could not load kernel32.dll"), so it is made anew when they change.
wine_architectures() {
  local d names=()
  for d in /usr/lib/*/wine/*-unix /usr/lib/wine/*-unix /usr/lib64/wine/*-unix; do
    [ -d "$d" ] && names+=("$(basename "$d")")
  done
  printf '%s\n' "${names[@]}" | sort -u | tr '\n' ' '
}

# Makes the prefix when it is missing or was made under other Wine architectures.
wine_make_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  local architectures
  architectures=$(wine_architectures)
  if [ -d "$WINEPREFIX" ] && [ "$(cat "$WINEPREFIX/.folio-ready" 2>/dev/null)" != "$architectures" ]; then
    echo "wine: Wine's architectures are now '$architectures': making $WINEPREFIX anew"
    wineserver -k >/dev/null 2>&1 </dev/null || true
    rm -rf "$WINEPREFIX"
  fi
  if [ ! -f "$WINEPREFIX/.folio-ready" ]; then
    echo "wine: preparing the prefix $WINEPREFIX"
    wineboot -i >"$WINEPREFIX.boot.log" 2>&1 </dev/null || { cat "$WINEPREFIX.boot.log"; return 1; }
    # Right after the first boot RpcSs may not have come up; let the server settle before use.
    wineserver -w >/dev/null 2>&1 </dev/null
    echo "$architectures" >"$WINEPREFIX/.folio-ready"
  fi
}

wine_init() {
  wine_make_prefix || return 1
  # Headless: Wine's null graphics driver, so programs can create top-level windows and receive
  # broadcast messages without a display.
  if [ ! -f "$WINEPREFIX/.folio-headless" ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f /reg:64 >"$WINEPREFIX.reg.log" 2>&1 </dev/null \
      || { cat "$WINEPREFIX.reg.log"; return 1; }
    wineserver -w >/dev/null 2>&1 </dev/null
    touch "$WINEPREFIX/.folio-headless"
  fi
}

wine_stop() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
}
