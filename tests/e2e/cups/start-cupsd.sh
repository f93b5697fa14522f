#!/bin/sh
# Starts a private CUPS scheduler for the end-to-end printer tests and gives it two queues:
#   qltest  the default destination, a raw queue whose device is socket://127.0.0.1:DEVICE_PORT
#   qloff   a queue that rejects jobs
# Usage: start-cupsd.sh DIR DEVICE_PORT. Everything lives in DIR; the scheduler listens on the
# domain socket DIR/cupsd.sock only (no port that a test running beside it could take), and
# its process id is written to DIR/cupsd.pid.
set -eu

dir=$1
device_port=$2
server=$dir/cupsd.sock
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
cupsreject=$(command -v cupsreject || echo /usr/sbin/cupsreject)
server_bin=/usr/lib/cups
[ -d "$server_bin" ] || server_bin=/usr/libexec/cups

mkdir -p "$dir/spool" "$dir/tmp" "$dir/cache" "$dir/state" "$dir/log"
# Backends run as the unprivileged printing user, who must reach the spool.
chmod 755 "$dir"

cat > "$dir/cupsd.conf" <<CONF
Listen $server
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
ServerBin $server_bin
DataDir /usr/share/cups
Sandboxing Relaxed
CONF

"$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"

# Wait until it answers, at most 60 seconds: a loaded machine starts it slowly.
tries=0
until "$lpadmin" -h "$server" -p qltest -v "socket://127.0.0.1:$device_port" -E \
    >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -ge 300 ] || ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
    echo "start-cupsd: the scheduler did not come up" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    exit 1
  fi
  sleep 0.2
done
"$lpadmin" -h "$server" -d qltest
"$lpadmin" -h "$server" -p qloff -v "socket://127.0.0.1:$device_port" -E
"$cupsreject" -h "$server" qloff
