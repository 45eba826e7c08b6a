#!/usr/bin/env bash
# Draws the program's small icons as 32x32 PNGs with ImageMagick and writes icons.qrc.
# Run it again after changing a drawing; the PNGs are kept in the tree so a build needs no
# ImageMagick.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

S=32
icon() { # name, draw arguments...
  local name="$1"; shift
  convert -size ${S}x${S} xc:none -strokewidth 2 "$@" "png32:$name.png"
  names+=("$name")
}
names=()

BLUE='#2f6fb5'; GREEN='#2e9b45'; RED='#c8372d'; GREY='#6b6b6b'; GOLD='#e0a526'; BROWN='#9a6a2f'

# Actions
icon nav_prev -fill "$BLUE" -stroke none -draw "polygon 4,16 16,4 16,11 28,11 28,21 16,21 16,28"
icon nav_next -fill "$BLUE" -stroke none -draw "polygon 28,16 16,4 16,11 4,11 4,21 16,21 16,28"
icon nav_go -fill "$GREEN" -stroke none -draw "polygon 28,16 16,4 16,11 4,11 4,21 16,21 16,28"
icon nav_refresh -fill none -stroke "$GREEN" -strokewidth 4 -draw "arc 5,5 27,27 30,320" \
     -fill "$GREEN" -stroke none -draw "polygon 22,2 30,11 20,13"
icon home -fill "$BROWN" -stroke none -draw "polygon 16,3 3,15 7,15 7,29 25,29 25,15 29,15" \
     -fill white -draw "rectangle 13,19 19,29"
icon save_item -fill "$BLUE" -stroke none -draw "roundrectangle 3,3 29,29 3,3" \
     -fill white -draw "rectangle 8,5 24,13" -fill '#dddddd' -draw "rectangle 9,19 23,28"
icon quick_save -fill "$BLUE" -stroke none -draw "roundrectangle 3,3 29,29 3,3" \
     -fill white -draw "rectangle 8,5 24,13" -fill "$GOLD" -draw "polygon 18,14 10,24 15,24 13,31 22,20 17,20 20,14"
icon direct_list -fill none -stroke "$GREY" -draw "line 4,7 20,7 line 4,14 20,14 line 4,21 20,21" \
     -fill "$GREEN" -stroke none -draw "polygon 30,22 22,14 22,19 14,19 14,25 22,25 22,30"
icon save_list -fill none -stroke "$GREY" -draw "line 4,6 28,6 line 4,12 28,12" \
     -fill "$BLUE" -stroke none -draw "roundrectangle 12,15 29,30 2,2" -fill white -draw "rectangle 15,16 26,21"
icon auto_update -fill '#5d8fc9' -stroke "$BLUE" -draw "ellipse 16,7 11,4 0,360 rectangle 5,7 27,25 ellipse 16,25 11,4 0,180" \
     -fill "$GREEN" -stroke none -draw "polygon 16,10 9,18 13,18 13,24 19,24 19,18 23,18"
icon update_items -fill '#5d8fc9' -stroke "$BLUE" -draw "ellipse 16,7 11,4 0,360 rectangle 5,7 27,25 ellipse 16,25 11,4 0,180" \
     -fill white -stroke none -draw "polygon 16,10 9,18 13,18 13,24 19,24 19,18 23,18"
icon update_item -fill white -stroke "$GREY" -draw "rectangle 5,3 25,29" \
     -fill "$GREEN" -stroke none -draw "polygon 15,8 8,16 12,16 12,24 18,24 18,16 22,16"
icon update_all_closed -fill white -stroke "$GREY" -draw "rectangle 5,3 25,29" \
     -fill "$GREY" -stroke none -draw "polygon 15,8 8,16 12,16 12,24 18,24 18,16 22,16"
icon filter -fill "$GOLD" -stroke "$BROWN" -draw "polygon 3,4 29,4 19,16 19,28 13,24 13,16"
icon edit_item -fill white -stroke "$GREY" -draw "rectangle 4,3 22,29" \
     -fill "$GOLD" -stroke "$BROWN" -draw "polygon 27,6 30,9 16,23 12,24 13,20"
icon delete_item -fill white -stroke "$GREY" -draw "rectangle 4,3 22,29" \
     -stroke "$RED" -strokewidth 4 -draw "line 14,14 28,28 line 28,14 14,28"
icon new_category -fill "$GOLD" -stroke "$BROWN" -draw "polygon 2,8 11,8 14,11 26,11 26,26 2,26" \
     -stroke "$GREEN" -strokewidth 4 -draw "line 25,14 25,30 line 17,22 31,22"
icon new_product -fill '#c9955b' -stroke "$BROWN" -draw "rectangle 3,9 23,27 line 3,9 13,4 line 13,4 23,9" \
     -stroke "$GREEN" -strokewidth 4 -draw "line 25,14 25,30 line 17,22 31,22"
icon edit_category -fill "$GOLD" -stroke "$BROWN" -draw "polygon 2,8 11,8 14,11 26,11 26,26 2,26" \
     -fill white -stroke "$GREY" -draw "polygon 29,12 31,14 19,27 15,28 16,24"
icon delete_category -fill "$GOLD" -stroke "$BROWN" -draw "polygon 2,8 11,8 14,11 26,11 26,26 2,26" \
     -stroke "$RED" -strokewidth 4 -draw "line 17,17 29,29 line 29,17 17,29"
icon find -fill '#d7e8f7' -stroke "$GREY" -strokewidth 3 -draw "circle 13,13 13,4" \
     -strokewidth 5 -draw "line 20,20 29,29"
icon cancel_update -fill "$RED" -stroke none -draw "polygon 10,3 22,3 29,10 29,22 22,29 10,29 3,22 3,10" \
     -fill white -draw "rectangle 9,14 23,18"
icon item_in_browser -fill '#9cc7ee' -stroke "$BLUE" -draw "circle 16,16 16,3" \
     -fill none -draw "ellipse 16,16 6,13 0,360 line 3,16 29,16 line 16,3 16,29"
icon seller_items -fill "$BLUE" -stroke none -draw "circle 16,10 16,4 ellipse 16,28 11,10 180,360"
icon export -fill white -stroke "$GREY" -draw "rectangle 3,3 19,29" \
     -fill "$GREEN" -stroke none -draw "polygon 31,18 23,10 23,15 13,15 13,21 23,21 23,26"
icon export_db -fill '#5d8fc9' -stroke "$BLUE" -draw "ellipse 12,7 9,3 0,360 rectangle 3,7 21,25 ellipse 12,25 9,3 0,180" \
     -fill "$GREEN" -stroke none -draw "polygon 31,18 23,10 23,15 15,15 15,21 23,21 23,26"
icon import_db -fill '#5d8fc9' -stroke "$BLUE" -draw "ellipse 20,7 9,3 0,360 rectangle 11,7 29,25 ellipse 20,25 9,3 0,180" \
     -fill "$GREEN" -stroke none -draw "polygon 17,18 9,10 9,15 1,15 1,21 9,21 9,26"
icon options -fill "$GREY" -stroke none -draw "circle 16,16 16,4" -fill white -draw "circle 16,16 16,11" \
     -fill "$GREY" -draw "rectangle 14,1 18,7 rectangle 14,25 18,31 rectangle 1,14 7,18 rectangle 25,14 31,18"
icon help -fill "$BLUE" -stroke none -draw "circle 16,16 16,2" -fill white \
     -draw "roundrectangle 14,22 18,26 1,1" -stroke white -strokewidth 4 -fill none -draw "arc 10,6 22,18 180,45 line 17,16 16,20"
icon about -fill "$BLUE" -stroke none -draw "circle 16,16 16,2" -fill white -draw "rectangle 14,13 18,26 circle 16,8 16,6"
icon app -fill "$GOLD" -stroke "$BROWN" -draw "roundrectangle 2,2 30,30 6,6" \
     -fill "$BROWN" -stroke none -draw "rectangle 6,20 10,27 rectangle 12,14 16,27 rectangle 18,8 22,27 rectangle 24,4 27,27"

# Tree, list and page images (ilTv)
icon tv_category -fill "$GOLD" -stroke "$BROWN" -draw "polygon 2,7 12,7 15,10 30,10 30,27 2,27"
icon tv_product -fill '#c9955b' -stroke "$BROWN" -draw "polygon 4,10 16,5 28,10 28,25 16,30 4,25 line 16,15 16,30 line 4,10 16,15 line 16,15 28,10"
icon tv_browser -fill '#9cc7ee' -stroke "$BLUE" -draw "circle 16,16 16,3" \
     -fill none -draw "ellipse 16,16 6,13 0,360 line 3,16 29,16"
icon tv_data -fill white -stroke "$GREY" -draw "rectangle 3,4 29,28 line 3,11 29,11 line 3,18 29,18 line 12,4 12,28"
icon tv_auction -fill "$BROWN" -stroke none -draw "polygon 6,10 14,2 20,8 12,16" -stroke "$BROWN" -strokewidth 4 \
     -draw "line 14,12 27,25" -stroke none -fill "$GREY" -draw "rectangle 3,26 17,30"
icon tv_overview -fill white -stroke "$GREY" -draw "rectangle 5,2 27,30" \
     -fill "$BLUE" -stroke none -draw "rectangle 9,18 12,26 rectangle 15,12 18,26 rectangle 21,8 24,26"
icon tv_sort_asc -fill "$GREY" -stroke none -draw "polygon 16,8 26,22 6,22"
icon tv_sort_desc -fill "$GREY" -stroke none -draw "polygon 16,24 26,10 6,10"
icon tv_buynow -fill "$GOLD" -stroke "$BROWN" -draw "polygon 18,2 6,18 14,18 11,30 26,12 18,12 22,2"
icon tv_power -fill "$RED" -stroke none -draw "polygon 2,26 10,6 14,6 6,26 polygon 12,26 20,6 24,6 16,26" \
     -fill "$GOLD" -draw "polygon 22,26 28,10 31,10 26,26"
icon tv_alarm -fill "$RED" -stroke '#801a14' -draw "polygon 16,3 24,9 26,22 29,25 3,25 6,22 8,9" \
     -stroke none -draw "circle 16,28 16,25"
icon tv_noalarm -fill '#b9b9b9' -stroke "$GREY" -draw "polygon 16,3 24,9 26,22 29,25 3,25 6,22 8,9" \
     -stroke none -fill "$GREY" -draw "circle 16,28 16,25"
icon tv_watch -fill white -stroke "$BLUE" -draw "ellipse 16,16 14,9 0,360" -fill "$BLUE" -stroke none -draw "circle 16,16 16,10"

# Chart selector (ilStat)
icon stat_month -fill none -stroke "$GREY" -draw "line 3,29 29,29 line 3,3 3,29" -fill "$BLUE" -stroke none \
     -draw "rectangle 6,18 9,28 rectangle 11,12 14,28 rectangle 16,20 19,28 rectangle 21,8 24,28 rectangle 26,15 28,28"
icon stat_weekday -fill none -stroke "$GREY" -draw "line 3,29 29,29 line 3,3 3,29" -fill "$GREEN" -stroke none \
     -draw "rectangle 6,14 9,28 rectangle 12,10 15,28 rectangle 18,16 21,28 rectangle 24,6 27,28"
icon stat_hour -fill white -stroke "$GREY" -draw "circle 16,16 16,3" -stroke "$BLUE" -strokewidth 3 -draw "line 16,16 16,7 line 16,16 23,19"
icon stat_years -fill none -stroke "$GREY" -draw "line 3,29 29,29 line 3,3 3,29" -stroke "$RED" -strokewidth 3 \
     -draw "polyline 5,25 11,18 17,21 23,10 29,6"
icon stat_recent -fill none -stroke "$GREY" -draw "line 3,29 29,29 line 3,3 3,29" -stroke "$GOLD" -strokewidth 3 \
     -draw "polyline 5,14 11,22 17,12 23,18 29,9"
icon stat_distribution -fill none -stroke "$GREY" -draw "line 3,29 29,29 line 3,3 3,29" -fill "$BLUE" -stroke none \
     -draw "rectangle 5,24 8,28 rectangle 9,16 12,28 rectangle 13,8 16,28 rectangle 17,13 20,28 rectangle 21,21 24,28 rectangle 25,25 28,28" \
     -stroke "$RED" -strokewidth 2 -draw "line 15,4 15,29"

{
  echo '<RCC>'
  echo '  <qresource prefix="/icons">'
  for n in "${names[@]}"; do echo "    <file>$n.png</file>"; done
  echo '  </qresource>'
  echo '</RCC>'
} > icons.qrc
echo "${#names[@]} icons written"
