#!/usr/bin/perl
# Makes the sample guide's screen font: code page 437 in bold Terminus, taken by Unicode from
# the console fonts of console-setup-linux, with the three shade characters redrawn as diamond
# patterns (the title screen's backdrop shows them), written as a PSF font with a code page 437
# Unicode table.
#
#   samples/guide-font.pl OUTPUT [FONT_DIR]      FONT_DIR defaults to /usr/share/consolefonts
use strict;
use warnings;

my ($output, $font_dir) = @ARGV;
die "usage: $0 OUTPUT [FONT_DIR]\n" unless defined $output;
$font_dir //= '/usr/share/consolefonts';

# The fonts in the order glyphs are taken: no one console font holds all of code page 437.
my @sources = ('FullGreek-TerminusBold16.psf.gz', 'Lat15-TerminusBold16.psf.gz');

# Unicode of each code page 437 character (0 and 32 both show a blank).
my @cp437 = (
  0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
  0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x20 .. 0x7E, 0x2302,
  0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
  0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
  0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
  0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
  0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
  0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
  0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
  0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
  0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
  0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
  0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0);
die "the code page 437 table has " . scalar(@cp437) . " entries\n" unless @cp437 == 256;

# No console font has the pointers U+25BA and U+25C4; U+25B6 and U+25C0 are the same shapes.
my %stand_in = (0x25BA => 0x25B6, 0x25C4 => 0x25C0);

# 16 scan lines each, top first, bit 7 the leftmost pixel.
my %redrawn = (
  0x2591 => [(0x10, 0x28, 0x44, 0x28, 0x10, 0, 0, 0) x 2],                  # outlined diamonds
  0x2592 => [(0x10, 0x38, 0x7C, 0x38, 0x10, 0, 0, 0) x 2],                  # filled diamonds
  0x2593 => [map { 0xFF ^ $_ } (0x10, 0x28, 0x44, 0x28, 0x10, 0, 0, 0) x 2], # diamond holes
);

# A PSF 1 font of 8 x 16: its glyphs and the glyph of each Unicode character (first one wins).
sub read_psf1 {
  my ($path) = @_;
  open(my $in, '-|', 'gzip', '-dc', '--', $path) or die "$path: cannot be read: $!\n";
  binmode $in;
  local $/;
  my $bytes = <$in>;
  close $in or die "$path: cannot be read (is console-setup-linux installed?)\n";
  my ($magic, $mode, $height) = unpack('vCC', $bytes);
  die "$path: not a PSF 1 font\n" unless $magic == 0x0436;
  die "$path: $height scan lines; 16 are needed\n" unless $height == 16;
  die "$path: has no Unicode table\n" unless $mode & 0x02;
  my $count = ($mode & 0x01) ? 512 : 256;
  my @glyphs = map { substr($bytes, 4 + 16 * $_, 16) } 0 .. $count - 1;
  my %glyph_of;
  my @table = unpack('v*', substr($bytes, 4 + 16 * $count));
  my ($glyph, $in_sequence) = (0, 0);
  for my $value (@table) {
    if ($value == 0xFFFF) { ++$glyph; $in_sequence = 0; last if $glyph == $count; next; }
    if ($value == 0xFFFE) { $in_sequence = 1; next; }
    $glyph_of{$value} //= $glyph unless $in_sequence;
  }
  return (\@glyphs, \%glyph_of);
}

my @fonts = map { [read_psf1("$font_dir/$_")] } @sources;
my ($patterns, $table) = ('', '');
my @missing;
for my $c (0 .. 255) {
  my $unicode = $cp437[$c];
  my $glyph;
  if (my $lines = $redrawn{$unicode}) {
    $glyph = pack('C16', @$lines);
  } else {
    for my $wanted ($unicode, $stand_in{$unicode} // ()) {
      for my $font (@fonts) {
        my ($glyphs, $glyph_of) = @$font;
        if (defined(my $index = $glyph_of->{$wanted})) { $glyph = $glyphs->[$index]; last; }
      }
      last if defined $glyph;
    }
  }
  if (!defined $glyph) { push @missing, sprintf('U+%04X', $unicode); $glyph = "\0" x 16; }
  $patterns .= $glyph;
  $table .= pack('vv', $unicode, 0xFFFF);
}
die "no glyph for: @missing\n" if @missing;

my $temporary = "$output.tmp$$";
open(my $out, '>', $temporary) or die "$temporary: cannot be written: $!\n";
binmode $out;
print $out pack('vCC', 0x0436, 0x02, 16), $patterns, $table;
close $out or die "$temporary: cannot be written: $!\n";
rename($temporary, $output) or die "$output: cannot be written: $!\n";
