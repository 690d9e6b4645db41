# A CUPS scheduler of the tests' own: configuration, queues, state and socket in one folder under build/, so
# the machine's printers and every other Wine prefix are left alone. Programs, Wine's printing among them,
# reach it through CUPS_SERVER. cups_stop stops only what cups_start started.

FOLIO_CUPS_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
FOLIO_CUPS_PID=
FOLIO_CUPS_ADDED=()

# cups_start FOLDER PRINTER...: starts the scheduler of FOLDER unless it runs, and adds each printer that is
# not there yet as a cups-pdf queue.
cups_start() {
  local dir=$1
  shift
  mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/log"
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice No
CONF
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  export CUPS_SERVER=$dir/cups.sock
  if [ "$(lpstat -r 2>/dev/null)" != "scheduler is running" ]; then
    cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 </dev/null &
    FOLIO_CUPS_PID=$!
    local i
    for i in $(seq 50); do
      [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
      sleep 0.2
    done
    [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] || { echo "cups: the scheduler did not start"; cat "$dir/log/error_log"; return 1; }
  fi
  local printer
  for printer in "$@"; do
    lpstat -p "$printer" >/dev/null 2>&1 && continue
    lpadmin -p "$printer" -E -v cups-pdf:/ -P "$FOLIO_CUPS_PPD" >>"$dir/log/lpadmin.out" 2>&1 \
      || { echo "cups: $printer could not be added"; cat "$dir/log/lpadmin.out"; return 1; }
    FOLIO_CUPS_ADDED+=("$printer")
  done
}

cups_stop() {
  local printer
  for printer in "${FOLIO_CUPS_ADDED[@]}"; do
    lpadmin -x "$printer" >/dev/null 2>&1 || true
  done
  FOLIO_CUPS_ADDED=()
  if [ -n "$FOLIO_CUPS_PID" ]; then
    kill "$FOLIO_CUPS_PID" 2>/dev/null && wait "$FOLIO_CUPS_PID" 2>/dev/null
    FOLIO_CUPS_PID=
  fi
}
