#!/bin/sh
DIR=$(dirname "$0");
cd "$DIR";
sh ./createEngine.sh "Old Team" "$PWD" "/Applications/Microsoft Edge.app" "Microsoft Edge" "Edge" "Microsoft Edge Framework.framework"
Tabs="https://a.example.com/ https://b.example.com/"
exec "$PWD/Old Team.app/Contents/MacOS/Microsoft Edge" $Tabs --args --no-sandbox --user-data-dir=./../Profile >/dev/null 2>&1
