

FILE=@HOME@/My\ Data/share/Tessavine/tracker.plist
if test -f "$FILE"; then
plutil -replace 11111111-2222-3333-4444-555555555555.lastActivity -string "$(date +'%Y-%m-%d %l:%M:%S %p')" @HOME@/My\ Data/share/Tessavine/tracker.plist
plutil -replace 11111111-2222-3333-4444-555555555555.appPath -string "$(dirname "$(dirname "$PWD")")" @HOME@/My\ Data/share/Tessavine/tracker.plist
fi
