#!/bin/sh
DIR=$(dirname "$0");
cd "$DIR";
sh ./createEngine.sh "Old Mail" "$PWD" "/Applications/Google Chrome.app" "Google Chrome" "Chrome" "Google Chrome Framework.framework"
exec "$PWD/Old Mail.app/Contents/MacOS/Google Chrome" --args --no-sandbox --app="https://mail.example.com/inbox" --user-data-dir=./../Profile >/dev/null 2>&1
